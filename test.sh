#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and its tests, and runs every test: the normal
# build's, then the same tests under the sanitizers, then the fuzzers (scripts/sanitize.sh).
#   ./test.sh --quick   only the normal build's tests, for a fast check while working
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

install_missing "${PROGRAM_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" "${SERVER_TEST_PACKAGES[@]}" \
    "${FONT_TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${FORMAT_CHECK_PACKAGES[@]}" \
    pulseaudio pulseaudio-utils sox poppler-utils
# Every C++ file of the tree in the house style, tests and benchmarks included; first, since it
# takes a moment. scripts/format.sh --all formats them.
scripts/format.sh --check --all || { echo "Format them with scripts/format.sh --all" >&2; exit 1; }
# Every build here treats a compiler warning as an error: this one (with the benchmarks, built
# but not run), the package's (among the tests), the sanitizers' and the fuzzers'.
# PALTSEKHOD_WERROR=OFF ./test.sh lets a newer compiler's warnings pass.
export PALTSEKHOD_WERROR=${PALTSEKHOD_WERROR:-ON}
# Every source file names its licence (scripts/spdx.sh adds the line to new ones).
scripts/spdx.sh --check
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALTSEKHOD_TESTS=ON -DPALTSEKHOD_BENCH=ON \
    -DPALTSEKHOD_WERROR="$PALTSEKHOD_WERROR" >/dev/null
cmake --build build -j"$(build_jobs)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(build_jobs)"
scripts/font-matrix.sh build
$quick || scripts/sanitize.sh
