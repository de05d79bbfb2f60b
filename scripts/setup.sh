#!/usr/bin/env bash
# Installs every Debian package jdrank needs to build, test and run. With --windows it also
# installs what the Windows cross build and its Wine test run need (scripts/windows.sh), and adds
# a deb-src entry when the machine has none: that build compiles PCRE2 and SQLite from Debian's
# source packages.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build clang-format ca-certificates
  clang libclang-rt-14-dev
  libcurl4-openssl-dev libpcre2-dev nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev
  libssl-dev libxlsxwriter-dev libsecret-1-dev gnome-keyring dbus postgresql libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev ccache chromium
  qt6-base-dev qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev fonts-wqy-microhei xvfb xauth xdg-utils
)
windows_packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev tcl zip
  googletest libz-mingw-w64-dev
)

windows=false
for arg in "$@"; do
  case $arg in
    --windows) windows=true ;;
    *) echo "usage: scripts/setup.sh [--windows]" >&2; exit 2 ;;
  esac
done
if $windows; then packages+=("${windows_packages[@]}"); fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Debian's source packages: a deb-src entry for the machine's release, from the same mirror as
# its first (non-security) deb entry, when there is none.
debian_mirror() {
  local uri
  uri=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '!/security/ { print $2; exit }')
  [ -n "$uri" ] || uri=$(grep -hsE '^deb +(\[[^]]*\] +)?https?://' /etc/apt/sources.list |
    grep -v security | sed -E 's/^deb +(\[[^]]*\] +)?//' | awk '{ print $1; exit }')
  echo "${uri:-http://deb.debian.org/debian}"
}
update=false
if $windows && ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding a deb-src entry for Debian's source packages"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  $sudo tee /etc/apt/sources.list.d/jdrank-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: $(debian_mirror)
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  update=true
fi
[ ${#missing[@]} -gt 0 ] && update=true
$update || exit 0

$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
