#!/usr/bin/env bash
# Runs the test programs of the Windows cross build (scripts/windows.sh --test) under Wine, in a
# fresh Wine prefix made in a temporary folder and removed afterwards, on a virtual display of
# their own (the window's tests drive real windows). The tests talk to servers on the loopback
# address only. Any failing test program fails the run.
set -euo pipefail
build=$(cd "${1:?usage: windows_tests.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/wine_prefix.sh"
wine_display "$0" "$build"

# Test cases that cannot run under Wine, each with its reason.
# WinHTTP writes the request head itself: it adds "Connection: Keep-Alive" and writes an empty
# header value as "Name: ", so the tests of libcurl's exact request bytes cannot hold.
# Wine's WinHTTP ignores a proxy set on a request, never times out a TLS handshake that gets no
# answer (the test would hang) and does not connect to an IPv6 address literal.
web_request_excluded=(
  WebRequestTest.SendsTheDefaultRequestExactly
  WebRequestTest.CallerHeadersComeFirstAndNameTheAgent
  WebRequestTest.PostsTheBodyWithoutExpect
  WebRequestTest.GivenCookiesAreSentMergedAndKeptFromTheStore
  WebRequestTest.ProxyReceivesTheRequest
  WebRequestTest.RedirectToHttpsIsFollowed
)
web_fetch_excluded=(
  FetchTest.GivenCookiesComeBackMerged
  FetchTest.BracketedIpv6AddressConnects
)
# The peer program of the shared history file test is started through a POSIX shell (popen with
# single-quoted words), and the lock loss that test guards against is one of POSIX systems.
history_excluded=(
  SharedFileTest.NoRunIsLostWhenThisProcessTouchesTheFiles
)
# Wine keeps no access list of its own for a file: it reads back one made from the Unix mode.
ini_excluded=(
  PrivateFolderTest.NewAndExistingFoldersBecomePrivate
)
# These drive the real browser at /usr/bin/chromium, which Wine does not have.
shell_excluded=(
  BrowserSettingsTest.TheWindowsSourceFollowsItsSettingsAndItsHosts
)
without_browser=" window_browser_test "
join() { local IFS=:; echo "$*"; }
declare -A excluded=(
  [web_request_test]=$(join "${web_request_excluded[@]}")
  [web_fetch_test]=$(join "${web_fetch_excluded[@]}")
  [history_test]=$(join "${history_excluded[@]}")
  [ini_profile_test]=$(join "${ini_excluded[@]}")
  [shell_test]=$(join "${shell_excluded[@]}")
)

wine_prefix_start

# The test programs run side by side, as many at once as there are processors; each writes its
# log to $build/<name>.log.
run_one() {  # run_one <program>
  local exe=$1 name filter start
  name=$(basename "$exe" .exe)
  filter=${excluded[$name]:-}
  local args=(--gtest_brief=1)
  [ -n "$filter" ] && args+=("--gtest_filter=-$filter")
  start=$SECONDS
  rm -f "$build/$name.failed"
  if (cd "$(dirname "$exe")" && timeout 900 "$wine" "$exe" "${args[@]}") >"$build/$name.log" 2>&1; then
    echo "   ok   $name ($((SECONDS - start)) s)"
  else
    echo "   FAIL $name ($((SECONDS - start)) s), log: $build/$name.log"
    touch "$build/$name.failed"
  fi
}

mapfile -t programs < <(find "$build/tests" -name '*_test.exe' | sort |
  while read -r exe; do [[ $without_browser == *" $(basename "$exe" .exe) "* ]] || echo "$exe"; done)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build/tests" >&2; exit 1; }
# The longest programs start first, so that the run ends soon after the longest one.
slow=" fault_matrix_test cli_fault_test rank_search_test content_matrix_test win32_window_test "
ordered=()
for exe in "${programs[@]}"; do
  [[ $slow == *" $(basename "$exe" .exe) "* ]] && ordered+=("$exe")
done
for exe in "${programs[@]}"; do
  [[ $slow == *" $(basename "$exe" .exe) "* ]] || ordered+=("$exe")
done
programs=("${ordered[@]}")
parallel=${JDRANK_WINE_JOBS:-$(nproc)}
for exe in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$exe" &
done
wait

failed=()
for exe in "${programs[@]}"; do
  name=$(basename "$exe" .exe)
  if [ -f "$build/$name.failed" ]; then
    echo "== $name"
    tail -n 40 "$build/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "== all Windows tests passed under Wine"
