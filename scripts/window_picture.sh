#!/usr/bin/env bash
# Makes docs/window-windows.png, the picture of the Win32 window after a demo search under Wine
# (as the README shows it), with the picture tool of the Windows build (scripts/windows.sh
# --test builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tool=$root/build/windows/tests/win32/win32_window_picture.exe
[ -f "$tool" ] || { echo "$tool is missing: run scripts/windows.sh --test first" >&2; exit 1; }
source "$root/scripts/wine_prefix.sh"
wine_display "$0" "$@"
wine_prefix_start
"$wine" "$tool" 'Z:'"$root/docs/window-windows.png"
echo "== $root/docs/window-windows.png"
