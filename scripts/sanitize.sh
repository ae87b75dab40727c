#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tests a second time with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them, then builds the fuzz targets of the file readers and runs each for a bounded time.
# Any finding fails the run. Called at the end of test.sh.
#
# ASAN_BUILD and FUZZ_BUILD name other build directories; FUZZ_SECONDS sets how long each
# fuzz target runs (both run at the same time).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ASAN_BUILD=${ASAN_BUILD:-build-asan}
FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
# The longest input the fuzzers try, and how long one input may take before it counts as a hang.
FUZZ_MAX_LEN=1048576
FUZZ_TIMEOUT=10
FUZZ_TARGETS=(fuzz_exercise fuzz_settings fuzz_dictionary fuzz_office)

phase_started=$SECONDS
phase() {
    echo "== $1 (after $((SECONDS - phase_started)) s)"
}

# llvm-14 brings llvm-symbolizer, so that findings come with file names and lines.
install_missing clang libclang-rt-14-dev llvm-14

# Warnings are errors in both builds, as in test.sh's; PALTSEKHOD_WERROR=OFF lets them pass.
werror=${PALTSEKHOD_WERROR:-ON}
SANITIZERS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 keeps the stacks readable and builds faster; assertions stay on.
CLANG=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g")

# Leak detection stays on: Qt and fontconfig leave nothing behind that it reports here.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

phase "Sanitizer build of the tests in $ASAN_BUILD"
cmake -S . -B "$ASAN_BUILD" "${CLANG[@]}" "-DCMAKE_CXX_FLAGS=$SANITIZERS" -DPALTSEKHOD_TESTS=ON -DPALTSEKHOD_FUZZ=OFF \
    -DPALTSEKHOD_WERROR="$werror" -DPALTSEKHOD_PACKAGE_CHECK=OFF >/dev/null
cmake --build "$ASAN_BUILD" -j"$(build_jobs)"

phase "Tests under the sanitizers"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$ASAN_BUILD" --output-on-failure -j"$(build_jobs)"

phase "Fuzz targets in $FUZZ_BUILD"
cmake -S . -B "$FUZZ_BUILD" "${CLANG[@]}" -DPALTSEKHOD_TESTS=ON -DPALTSEKHOD_FUZZ=ON \
    -DPALTSEKHOD_WERROR="$werror" -DPALTSEKHOD_PACKAGE_CHECK=OFF >/dev/null
cmake --build "$FUZZ_BUILD" -j"$(build_jobs)" --target "${FUZZ_TARGETS[@]}" write_fuzz_seeds

phase "Fuzzing, $FUZZ_SECONDS s per target"
fuzz_dir="$FUZZ_BUILD/tests/fuzz"
mkdir -p "$fuzz_dir/logs" "$fuzz_dir/findings"
rm -f "$fuzz_dir/findings/"*
# The hostile documents and dictionaries of the tests, made afresh, are seeds beside the stored ones.
rm -rf "$fuzz_dir/seeds"
"$FUZZ_BUILD/tests/write_fuzz_seeds" "$fuzz_dir/seeds"
dictionary_of() {
    case "$1" in
    fuzz_exercise) echo tests/fuzz/rtf.dict ;;
    fuzz_settings) echo tests/fuzz/ini.dict ;;
    fuzz_dictionary) echo tests/fuzz/dictionary.dict ;;
    fuzz_office) echo tests/fuzz/office.dict ;;
    esac
}
# Allocation stacks and stack frames kept for use after return would halve the speed of the
# fuzzers; a finding is run again afterwards with the allocation stacks.
FUZZ_ASAN_OPTIONS=detect_leaks=1:malloc_context_size=0
pids=()
for target in "${FUZZ_TARGETS[@]}"; do
    # New inputs go to the build's corpus; the seeds in the tree are only read.
    mkdir -p "$fuzz_dir/corpus/$target" "$fuzz_dir/seeds/$target"
    ASAN_OPTIONS=$FUZZ_ASAN_OPTIONS \
        "$fuzz_dir/$target" "$fuzz_dir/corpus/$target" "tests/fuzz/corpus/$target" "$fuzz_dir/seeds/$target" \
        -dict="$(dictionary_of "$target")" -max_len=$FUZZ_MAX_LEN -timeout=$FUZZ_TIMEOUT \
        -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
        -artifact_prefix="$fuzz_dir/findings/$target-" >"$fuzz_dir/logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!FUZZ_TARGETS[@]}"; do
    target=${FUZZ_TARGETS[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    log="$fuzz_dir/logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} executions in $FUZZ_SECONDS s, no findings"
        continue
    fi
    failed=1
    echo "$target: FINDING (exit status $status), log in $log" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
    for finding in "$fuzz_dir/findings/$target-"*; do
        [ -f "$finding" ] || continue
        echo "-- $finding, run again with allocation stacks:" >&2
        "$fuzz_dir/$target" "$finding" 2>&1 | tail -n 60 >&2 || true
    done
done
[ "$failed" -eq 0 ] || exit 1
phase "Sanitizers and fuzzing passed"
