#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer + UndefinedBehaviorSanitizer in
# build/fuzz and runs each for FUZZ_SECONDS (default 20) over a copy of its seed corpus in
# tests/fuzz/corpus/<target>. Fails on the first finding; the crashing input is left in
# build/fuzz/findings/<target>/. New corpus entries stay in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
dir=build/fuzz
targets=(search_page item_page url_text charset regex_replace ini_profile cli_options cookie_file)

echo "== $dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DJDRANK_FUZZ=ON -DJDRANK_GUI=OFF -DJDRANK_BENCH=OFF \
  -DJDRANK_SANITIZE=address,undefined >/dev/null
cmake --build "$dir" -j "$(nproc)" --target jdrank_fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "$dir/findings/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/$target/" "$work/$target" \
      >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzz_$target found a fault; the input is in $dir/findings/$target/"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$work/$target.log" || true
done
echo "== fuzzing found nothing"
