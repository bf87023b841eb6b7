#!/usr/bin/env bash
# Set-up and everyday commands for a Debian 12 machine.
#
#   ./setup.sh demo   install the packages, build the Release bundle and our host, install
#                     the bundle into ~/.lv2 and render the demo through each page at
#                     Drive 0, 50, 100 %
#   ./setup.sh test   install the packages, build everything and run every test, then
#                     the thread-sanitizer check below
#   ./setup.sh tsan   build the editor thread check with the thread sanitizer (in
#                     ./build-tsan) and run it
#
# Packages are installed with apt-get (through sudo when not root). The build lives
# in ./build; BRAZIER_JOBS overrides the number of parallel jobs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${BRAZIER_BUILD_DIR:-$here/build}"
jobs="${BRAZIER_JOBS:-$(nproc)}"
uri="https://tinwhistle.example/lv2/brazier"

packages=(
    build-essential cmake pkg-config
    juce-modules-source
    lv2-dev lilv-utils liblilv-dev sordi libsndfile1-dev
    libgtest-dev libbenchmark-dev
    jalv jackd2 sox fonts-dejavu-core
    xvfb xdotool x11-utils imagemagick
)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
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
cmake_build() { cmake --build "$build" -j "$jobs" "$@"; }

bundle_dir() { echo "$build/Brazier_artefacts/Release/LV2/Brazier.lv2"; }

demo() {
    install_packages
    cmake_configure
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

run_tests() {
    install_packages
    cmake_configure -DBRAZIER_BUILD_TESTS=ON
    cmake_build
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    tsan_check
}

# The editor opened and closed while an audio thread sets parameters and publishes
# meters, in a build of its own compiled with -fsanitize=thread (the shared code and
# the one check program). The sanitizer's report of any data race fails the run.
tsan_check() {
    local tsan_build="${build}-tsan"
    cmake -S "$here" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAZIER_BUILD_TESTS=OFF -DBRAZIER_TSAN=ON
    cmake --build "$tsan_build" -j "$jobs" --target brazier-editor-threads
    # The sanitizer's fixed memory layout clashes with the wider address
    # randomisation of newer kernels: run without it where the system allows.
    local runner=()
    setarch "$(uname -m)" -R true 2> /dev/null && runner=(setarch "$(uname -m)" -R)
    if ! env -u DISPLAY TSAN_OPTIONS="second_deadlock_stack=1" \
            "${runner[@]}" "$tsan_build/tests/threads/brazier-editor-threads"; then
        echo "thread sanitizer: the editor thread check failed (its report is above)" >&2
        return 1
    fi
    echo "thread sanitizer: no data races"
}

case "${1:-}" in
    demo) demo ;;
    test) run_tests ;;
    tsan) install_packages; tsan_check ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
esac
