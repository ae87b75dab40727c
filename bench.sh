#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the benchmarks in release mode and prints their table, then
# measures the program from outside under Xvfb (bench/outside.sh). Arguments go to the benchmark
# program, e.g. --benchmark_filter='correct key', and then only its table is printed;
# --simulated-typist runs only the simulated typist (training against the starter exercises).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing "${PROGRAM_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${SERVER_TEST_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPALTSEKHOD_BENCH=ON -DPALTSEKHOD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(build_jobs)" --target paltsekhod_bench paltsekhod statisticswindow_module paltsekhod_xtimer paltsekhod_bare
# No libcanberra driver of that name: the benchmarks ring no bell through the sound server.
QT_QPA_PLATFORM=offscreen CANBERRA_DRIVER=none build-bench/bench/paltsekhod_bench "$@"
[ $# -gt 0 ] || bench/outside.sh build-bench
