#!/usr/bin/env bash
# Runs the test programs of the Windows cross build (scripts/windows.sh --test) under Wine, in a
# fresh Wine prefix made in a temporary folder and removed afterwards. The tests talk to servers
# on the loopback address only. Any failing test program fails the run.
set -euo pipefail
build=$(cd "${1:?usage: windows_tests.sh BUILD_DIR}" && pwd)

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

export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/jdrank-wine.XXXXXX")
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is made; no debugger for the programs
# that death tests crash on purpose.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Debian's wine package runs 64-bit programs through /usr/bin/wine, which picks wine64; the
# wine64 name itself is not always on the PATH.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine is not installed (scripts/windows.sh installs it)" >&2; exit 1; }

echo "== Wine prefix $WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
wineserver -p >/dev/null 2>&1 || true  # one server for every test program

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
slow=" fault_matrix_test cli_fault_test rank_search_test content_matrix_test "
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
