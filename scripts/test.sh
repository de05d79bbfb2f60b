#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite three times:
# a normal build, under AddressSanitizer + UndefinedBehaviorSanitizer, and the tests
# that do not link Qt under ThreadSanitizer; then runs each fuzz target briefly (scripts/fuzz.sh),
# and cross-builds for Windows and runs the tests that do not need Qt under Wine
# (scripts/windows.sh --test). Also checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== format check"
git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

run() {  # run <build dir> <ctest args...> -- <cmake args...>
  local dir=$1; shift
  local ctest_args=()
  while [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --timeout 600 "${ctest_args[@]}"
}

run build/release -- -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  run build/asan -- -DCMAKE_BUILD_TYPE=Debug -DJDRANK_SANITIZE=address,undefined -DJDRANK_BENCH=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  run build/tsan -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJDRANK_SANITIZE=thread -DJDRANK_GUI=OFF -DJDRANK_BENCH=OFF
bash scripts/fuzz.sh
bash scripts/windows.sh --test
echo "== all tests passed"
