# Sourced by the scripts that run Windows programs under Wine: makes a fresh 64-bit Wine prefix in
# a temporary folder (removed on exit) with no Mono or Gecko prompts and no debugger, one server
# for every program, and a Chinese font in place of Wine's own UI fonts (they have no Chinese
# characters, which would show as boxes in the windows). Sets $wine to the Wine program.
wine_prefix_start() {
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/jdrank-wine.XXXXXX")
  export WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d"
  trap wine_prefix_end EXIT
  # Debian's wine package runs 64-bit programs through /usr/bin/wine, which picks wine64; the
  # wine64 name itself is not always on the PATH.
  wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
  [ -x "$wine" ] || { echo "wine is not installed (scripts/windows.sh installs it)" >&2; exit 1; }
  echo "== Wine prefix $WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  wineserver -p >/dev/null 2>&1 || true
  local font
  for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" \
      /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
}

wine_prefix_end() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}

# Runs the calling script again under a virtual display of its own (Xvfb) unless it already has
# one: the window's tests and pictures need a display, CI has none.
wine_display() {
  if [ -z "${JDRANK_XVFB:-}" ]; then
    export JDRANK_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$@"
  fi
}
