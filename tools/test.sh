#!/usr/bin/env bash
# Fresh Debian 12: install what is missing, build everything, and run the test suite. Then the
# whole suite again in a build of its own under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, leaks checked, any report fails), and the fuzz targets of the save, settings and theme
# loaders and of the save guards' journal for a bounded time each, from their corpus.
#   FUZZ_SECONDS=N     seconds per fuzz target (default 20)
#   JOBS=N             parallel build and test jobs (default: every core)
#   SANITIZE_QUICK=1   only the engine, data, saves and progression suites under the sanitizers
#   SKIP_SANITIZERS=1  only the plain build and its tests
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
tools/install-deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

[ "${SKIP_SANITIZERS:-0}" = 1 ] && exit 0

# The sanitizer build builds the fuzz targets too; its suite replays every corpus file once.
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DRIFTSQUAD_BUILD_BENCH=OFF -DRIFTSQUAD_FUZZ=ON
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
if [ "${SANITIZE_QUICK:-0}" != 1 ]; then
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"
else
  suites=(test_engine test_data test_saves test_progression)
  cmake --build build-asan -j"$jobs" --target "${suites[@]}" fuzz_meta_record fuzz_run_slot fuzz_ini_reader \
    fuzz_theme_record fuzz_save_journal
  for suite in "${suites[@]}"; do
    (cd build-asan/tests && "./$suite" --gtest_brief=1)
  done
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -R '^fuzz\.'
fi

# A crash, a sanitizer report or a round-trip mismatch ends the fuzzer with an error and a
# reproducer in build-asan/fuzz/ (add it to the corpus once mended). New inputs go to a scratch
# copy, so the committed corpus stays small.
for target in meta_record run_slot ini_reader theme_record save_journal; do
  scratch=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$scratch"/
  build-asan/fuzz/fuzz_"$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix=build-asan/fuzz/"$target"- "$scratch"
  rm -rf "$scratch"
done
echo "All tests passed, the sanitized ones too, and the fuzzers found nothing."
