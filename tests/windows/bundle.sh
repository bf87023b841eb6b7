#!/usr/bin/env bash
# The Windows bundle as shipped: the DLL imports only Windows system DLLs (the
# compiler's run-time, zlib, libpng and libjpeg are linked in) and exports exactly
# the two LV2 entry points; the description is the Linux build's, corrected the same
# way, naming the DLL and a Windows UI.
source "$(dirname "$0")/lib.sh"

# DLLs every Windows installation has (compared in lower case).
system_dlls="advapi32 comctl32 comdlg32 crypt32 d2d1 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt ole32
             oleaut32 opengl32 rpcrt4 setupapi shcore shell32 shlwapi user32 uxtheme version wininet winmm
             ws2_32 wsock32"

"$OBJDUMP" -p "$DLL" > objdump.txt || fail "objdump cannot read $DLL"
sed -n 's/^[[:space:]]*DLL Name: //p' objdump.txt | tr 'A-Z' 'a-z' | sed 's/\.dll$//' | sort > imports.txt
[ -s imports.txt ] || fail "no imports found in $DLL"
for dll in $(cat imports.txt); do
    case " $(echo $system_dlls) " in
        *" $dll "*) ;;
        *) fail "the DLL imports $dll.dll, which is not a Windows system DLL" ;;
    esac
done
grep -qx kernel32 imports.txt || fail "the import list looks wrong: $(tr '\n' ' ' < imports.txt)"

# The export table's name list: "[   0] lv2_descriptor" lines after "[Ordinal/Name Pointer] Table".
awk '/\[Ordinal\/Name Pointer\] Table/ { names = 1; next } names && /^\t\[/ { print $NF } names && /^$/ { names = 0 }' \
    objdump.txt | sort > exports.txt
printf '%s\n' lv2_descriptor lv2ui_descriptor | diff - exports.txt > /dev/null \
    || fail "the DLL exports $(tr '\n' ' ' < exports.txt)instead of lv2_descriptor and lv2ui_descriptor"

# The description: Linux's, with the DLL as binary and a Windows UI (which has no idle
# interface: Windows delivers the UI's messages itself).
[ -f "$BUNDLE/.description-corrected" ] || fail "the description fix-up did not run on the Windows bundle"
for ttl in manifest.ttl dsp.ttl ui.ttl; do
    sed -e 's/<libBrazier\.so>/<libBrazier.dll>/' -e 's/ui:X11UI/ui:WindowsUI/' -e '/^[[:space:]]*ui:idleInterface ,$/d' \
        "$LINUX_BUNDLE/$ttl" > "linux-$ttl"
    diff "linux-$ttl" "$BUNDLE/$ttl" > "$ttl.diff" || fail "$ttl differs from the Linux bundle's: $(cat "$ttl.diff")"
done
grep -q 'lv2:binary <libBrazier.dll>' "$BUNDLE/manifest.ttl" || fail "the manifest does not name libBrazier.dll"
grep -q 'a ui:WindowsUI' "$BUNDLE/manifest.ttl" || fail "the manifest has no Windows UI"
echo "imports: $(tr '\n' ' ' < imports.txt)"
echo "bundle ok"
