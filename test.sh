#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing "${PROGRAM_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALTSEKHOD_TESTS=ON >/dev/null
cmake --build build -j"$(build_jobs)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(build_jobs)"
scripts/sanitize.sh
