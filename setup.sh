#!/usr/bin/env bash
# Set-up and everyday commands for a Debian 12 machine.
#
#   ./setup.sh demo   install the build packages, build the Release bundle and our host,
#                     install the bundle into ~/.lv2 and render the demo through each page
#                     at Drive 0, 50, 100 %
#   ./setup.sh windows  install the build packages and mingw-w64 and wine, and cross-build
#                     the 64-bit Windows bundle into out/windows/Brazier.lv2 (Release)
#   ./setup.sh test   install every package; build everything, the thread-sanitizer build
#                     of the editor thread check and the Windows bundle; then run every
#                     test in one ctest run (the Windows checks under wine)
#   ./setup.sh tsan   build the editor thread check with the thread sanitizer (in
#                     ./build-tsan) and run it
#   ./setup.sh asan   build everything with AddressSanitizer and UndefinedBehaviorSanitizer
#                     (in ./build-asan) and run the unit, lv2host, black-box, thread and
#                     lifecycle tests there (those that count allocations skip, saying why)
#
# Each command installs only the packages it needs, with apt-get (through sudo when not
# root). The builds live in ./build, ./build-tsan, ./build-asan and ./build-windows; BRAZIER_JOBS
# overrides the number of parallel jobs. The Windows build's libpng and libjpeg are built
# once per Debian source version and kept in ~/.cache/brazier (BRAZIER_CACHE_DIR overrides it).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${BRAZIER_BUILD_DIR:-$here/build}"
windows_build="${BRAZIER_WINDOWS_BUILD_DIR:-$here/build-windows}"
tsan_build="${build}-tsan"
asan_build="${build}-asan"
cache="${BRAZIER_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/brazier}"
jobs="${BRAZIER_JOBS:-$(nproc)}"
uri="https://tinwhistle.example/lv2/brazier"

# Packages by what needs them. Every command builds the Linux bundle and our host
# (the Windows build runs the Linux build's art generator): the compilers, the
# framework, the LV2 headers, lilv and libsndfile for the host, and the face's font.
build_packages=(
    build-essential cmake pkg-config
    juce-modules-source
    lv2-dev liblilv-dev libsndfile1-dev
    fonts-dejavu-core
)
# The tests: lilv's tools and the description's validator, GoogleTest and Google
# Benchmark, jalv on a JACK dummy server, sox, and screenshots on a virtual display.
test_packages=(
    lilv-utils sordi
    libgtest-dev libbenchmark-dev
    jalv jackd2 sox
    xvfb xdotool x11-utils imagemagick libx11-dev
)
# The Windows build: mingw-w64, Debian's sources of the image libraries (dpkg-dev),
# and wine, which runs the framework's description helper and the checks.
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
    dpkg-dev wine wine64
)

# install_packages PACKAGE...: those not yet installed.
install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

cmake_configure() { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"; }
# The demo and the Windows build need none of the test packages: a new build tree is
# configured without the tests, one that has them (./setup.sh test) keeps them.
configure_for_bundle() {
    if [ -f "$build/CMakeCache.txt" ]; then cmake_configure; else cmake_configure -DBRAZIER_BUILD_TESTS=OFF; fi
}
cmake_build() { cmake --build "$build" -j "$jobs" "$@"; }

bundle_dir() { echo "$build/Brazier_artefacts/Release/LV2/Brazier.lv2"; }

demo() {
    install_packages "${build_packages[@]}"
    configure_for_bundle
    cmake_build --target Brazier_LV2 brazier-host
    mkdir -p "$HOME/.lv2"
    rm -rf "$HOME/.lv2/Brazier.lv2"
    cp -r "$(bundle_dir)" "$HOME/.lv2/"
    echo "Installed $HOME/.lv2/Brazier.lv2"

    local out="$here/out/demo"
    mkdir -p "$out"
    local host="$build/tools/lv2host/brazier-host"
    "$host" --uri "$uri" --signal pluck --seconds 4 --rate 48000 --out "$out/input.wav" --bypass-signal-only
    for page in 0 1 2; do
        local name=(Rare Medium Well)
        for drive in 0 50 100; do
            local file="$out/${name[$page]}-drive${drive}.wav"
            echo "== ${name[$page]}, Drive ${drive} % -> $file"
            LV2_PATH="$HOME/.lv2" "$host" --uri "$uri" --in "$out/input.wav" --out "$file" \
                --set "page=$page" --set "drive=$drive" --print-levels --print-latency
        done
    done
}

# The Windows bundle, cross-built from the same tree with mingw-w64. It needs the Linux
# build's art generator (and, for the checks, its host and test tools: build those first).
# $1: ON to build the checks' host too.
build_windows() {
    local checks="$1"
    cmake_build --target brazier-artgen
    local image_libs
    image_libs="$("$here/tools/windows/build-image-libs.sh" "$cache/mingw-image-libs" | tail -1)"
    cmake -S "$here" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/MingwW64Toolchain.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DBRAZIER_BUILD_TESTS="$checks" \
          -DBRAZIER_IMAGE_LIBS="$image_libs" -DBRAZIER_NATIVE_BUILD_DIR="$build"
    cmake --build "$windows_build" -j "$jobs"

    local out="$here/out/windows"
    rm -rf "$out/Brazier.lv2"
    mkdir -p "$out"
    cp -r "$windows_build/Brazier_artefacts/Release/LV2/Brazier.lv2" "$out/"
    rm -f "$out/Brazier.lv2/.description-corrected"
    echo "Windows bundle: $out/Brazier.lv2"
}

windows() {
    install_packages "${build_packages[@]}" "${windows_packages[@]}"
    configure_for_bundle
    build_windows OFF
}

# The editor opened and closed while an audio thread sets parameters and publishes
# meters, in a build of its own compiled with -fsanitize=thread (the shared code and
# the one check program). Prints the program's path last.
build_tsan_check() {
    cmake -S "$here" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAZIER_BUILD_TESTS=OFF \
          -DBRAZIER_TSAN=ON >&2
    cmake --build "$tsan_build" -j "$jobs" --target brazier-editor-threads >&2
    echo "$tsan_build/tests/threads/brazier-editor-threads"
}

tsan() {
    install_packages "${build_packages[@]}"
    TSAN_PROGRAM="$(build_tsan_check | tail -1)" bash "$here/tests/threads/tsan_check.sh"
}

# The whole tree with the address and undefined-behaviour sanitizers (the
# measurement programs left out), for its tests.
build_asan() {
    cmake -S "$here" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAZIER_BUILD_TESTS=ON \
          -DBRAZIER_SANITIZE=address,undefined
    cmake --build "$asan_build" -j "$jobs"
}

asan() {
    install_packages "${build_packages[@]}" "${test_packages[@]}"
    local start=$SECONDS
    build_asan
    echo "== sanitizer build: $((SECONDS - start)) s"
    ctest --test-dir "$asan_build" --output-on-failure -j "$jobs"
}

# Every build first, then one test run over all of them, so that its summary is the
# last word: the Linux tests, the thread-sanitizer check and the Windows checks. (The
# address- and undefined-behaviour-sanitizer run, `./setup.sh asan`, is a second full
# build and test run of its own: together they would take over 30 minutes on 4 cores.)
run_tests() {
    install_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
    cmake_configure -DBRAZIER_BUILD_TESTS=ON
    cmake_build
    echo "== Linux build: $SECONDS s"

    local start=$SECONDS tsan_program
    tsan_program="$(build_tsan_check | tail -1)"
    echo "== thread-sanitizer build: $((SECONDS - start)) s"

    start=$SECONDS
    build_windows ON
    echo "== Windows build: $((SECONDS - start)) s"

    cmake_configure -DBRAZIER_BUILD_TESTS=ON -DBRAZIER_TSAN_PROGRAM="$tsan_program" \
                    -DBRAZIER_WINDOWS_BUILD_DIR="$windows_build" > /dev/null
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
}

case "${1:-}" in
    demo) demo ;;
    windows) windows ;;
    test) run_tests ;;
    tsan) tsan ;;
    asan) asan ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
esac
