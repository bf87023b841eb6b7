#!/usr/bin/env bash
# Static libpng and libjpeg for the 64-bit Windows build, from Debian's own source
# packages (Debian ships no mingw builds of them; the framework's copies are left out
# of Debian's JUCE).
#
#   tools/windows/build-image-libs.sh CACHE_DIR
#
# Prints the install prefix (include/, lib/) on its last line. The result is cached
# under CACHE_DIR by the two source versions, so it is built once per version. The
# sources come through apt with a source list and state folder of this script's own
# (only bookworm main's deb-src line): the machine's apt configuration is not touched.
# Needs dpkg-dev (dpkg-source), cmake, the mingw-w64 compilers and libz-mingw-w64-dev.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
toolchain="$here/../../cmake/MingwW64Toolchain.cmake"
cache="$(mkdir -p "${1:?usage: $0 CACHE_DIR}" && cd "$1" && pwd)"
jobs="${BRAZIER_JOBS:-$(nproc)}"
mingw_root=/usr/x86_64-w64-mingw32

log() { echo "image libs: $*" >&2; }

# --- a private apt for source packages ------------------------------------------
apt_root="$cache/apt"
mkdir -p "$apt_root/etc/sources.list.d" "$apt_root/etc/preferences.d" "$apt_root/state/lists/partial" \
         "$apt_root/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" > "$apt_root/etc/sources.list"
: > "$apt_root/state/status"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_root/etc/sources.list"
    -o "Dir::Etc::SourceParts=$apt_root/etc/sources.list.d"
    -o "Dir::Etc::Preferences=$apt_root/etc/preferences"
    -o "Dir::Etc::PreferencesParts=$apt_root/etc/preferences.d"
    -o "Dir::State=$apt_root/state"
    -o "Dir::State::status=$apt_root/state/status"
    -o "Dir::Cache=$apt_root/cache"
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=1"
)

source_version() {
    apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -1
}

# The newest complete build in the cache, for when the source index cannot be reached.
newest_cached() {
    local dir
    dir="$(ls -td "$cache"/libpng*_libjpeg*/ 2>/dev/null | while read -r d; do
        [ -f "$d/.complete" ] && { echo "${d%/}"; break; }; done)"
    [ -n "$dir" ] && echo "$dir"
}

if ! apt-get "${apt_options[@]}" -qq update >&2; then
    if prefix="$(newest_cached)"; then
        log "source index not reachable, using the cached $prefix"
        echo "$prefix"
        exit 0
    fi
    log "cannot reach Debian's source index and nothing is cached"
    exit 1
fi

png_version="$(source_version libpng1.6)"
jpeg_version="$(source_version libjpeg-turbo)"
[ -n "$png_version" ] && [ -n "$jpeg_version" ] || { log "source versions not found"; exit 1; }

key="libpng1.6-${png_version//:/_}_libjpeg-turbo-${jpeg_version//:/_}"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

log "building libpng1.6 $png_version and libjpeg-turbo $jpeg_version for mingw-w64"
rm -rf "$prefix"
work="$cache/work-$key"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_options[@]}" -qq source "libpng1.6=$png_version" "libjpeg-turbo=$jpeg_version" >&2)

png_src="$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)"
jpeg_src="$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)"
[ -d "$png_src" ] && [ -d "$jpeg_src" ] || { log "unpacked sources not found in $work"; exit 1; }

cross_build() { # source folder, build folder, cmake options...
    local src="$1" build="$2"
    shift 2
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >&2
    cmake --build "$build" -j "$jobs" >&2
    cmake --install "$build" >&2
}

cross_build "$jpeg_src" "$work/jpeg-build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
cross_build "$png_src" "$work/png-build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include"

# The framework's JPEG reader defines JPEG_INTERNALS, which includes jpegint.h, and
# names the library's `boolean` type, which the Windows jconfig.h declares only when
# rpcndr.h has not declared it first: install the header and declare the type always.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
jconfig="$prefix/include/jconfig.h"
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' "$jconfig"
grep -q '^typedef unsigned char boolean;' "$jconfig" || { log "jconfig.h: the boolean type was not made unconditional"; exit 1; }
for lib in libpng.a libjpeg.a; do
    [ -f "$prefix/lib/$lib" ] || { log "$lib was not installed"; exit 1; }
done

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
