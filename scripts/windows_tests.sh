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
join() { local IFS=:; echo "$*"; }
declare -A excluded=(
  [web_request_test]=$(join "${web_request_excluded[@]}")
  [web_fetch_test]=$(join "${web_fetch_excluded[@]}")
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

echo "== Wine prefix $WINEPREFIX"
wine wineboot --init >/dev/null 2>&1
wineserver -p >/dev/null 2>&1 || true  # one server for every test program

failed=()
mapfile -t programs < <(find "$build/tests" -name '*_test.exe' | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build/tests" >&2; exit 1; }
for exe in "${programs[@]}"; do
  name=$(basename "$exe" .exe)
  filter=${excluded[$name]:-}
  args=(--gtest_brief=1)
  [ -n "$filter" ] && args+=("--gtest_filter=-$filter")
  start=$SECONDS
  if (cd "$(dirname "$exe")" && timeout 900 wine "$exe" "${args[@]}") >"$build/$name.log" 2>&1; then
    echo "   ok   $name ($((SECONDS - start)) s)"
  else
    echo "   FAIL $name ($((SECONDS - start)) s), log: $build/$name.log"
    tail -n 40 "$build/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "== all Windows tests passed under Wine"
