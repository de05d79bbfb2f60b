#!/usr/bin/env bash
# Cross-builds jdrank.exe (the Win32 window) and jdrank-cli.exe for 64-bit Windows with MinGW-w64
# and packs them into build/windows/jdrank-windows.zip. With --test it also builds the test
# programs and runs them under Wine (a fresh Wine prefix in a temporary folder, a virtual display
# of its own, no network).
#
# Installs what it needs (scripts/setup.sh --windows, which also adds a deb-src entry when the
# machine has none), and cross-builds PCRE2 and SQLite from Debian's source packages into
# build/windows-deps (again only when the packaged version changes).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=false
for arg in "$@"; do
  case $arg in
    --test) run_tests=true ;;
    *) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/setup.sh" --windows
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

deps=$root/build/windows-deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
launcher=$(command -v ccache || true)
jobs=$(nproc)
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# Unpacks Debian's source package $1 at version $2 into $deps/src and prints its folder.
fetch_source() {
  local dir=$deps/src/$1-$2
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$1=$2" >/dev/null 2>&1) || {
      echo "apt-get source $1=$2 failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_pcre2() {
  local version=$1 src
  src=$(fetch_source pcre2 "$version")
  cmake -S "$src" -B "$deps/build/pcre2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF ${launcher:+-DCMAKE_C_COMPILER_LAUNCHER=$launcher} >/dev/null
  cmake --build "$deps/build/pcre2" -j "$jobs" --target install >/dev/null
  cat >"$prefix/lib/pkgconfig/libpcre2-8.pc" <<EOF
prefix=$prefix
Name: libpcre2-8
Description: PCRE2 8-bit library, static, cross-built from Debian's pcre2 $version
Version: ${version%%-*}
Libs: -L\${prefix}/lib -lpcre2-8
Cflags: -I\${prefix}/include -DPCRE2_STATIC
EOF
}

build_sqlite3() {
  local version=$1 src out=$deps/build/sqlite3
  src=$(fetch_source sqlite3 "$version")
  rm -rf "$out" && mkdir -p "$out"
  # The amalgamation is generated with the build machine's compiler and tclsh, then compiled
  # for Windows.
  (cd "$out" && "$src/configure" >/dev/null && make -s sqlite3.c >/dev/null)
  $launcher x86_64-w64-mingw32-gcc-posix -O2 -c "$out/sqlite3.c" -o "$out/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=1 -DSQLITE_OMIT_LOAD_EXTENSION
  x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQLite, static, cross-built from Debian's sqlite3 $version
Version: ${version%%-*}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
}

# libxlsxwriter with its own minizip, over the static zlib of Debian's libz-mingw-w64-dev (the
# build takes static libraries only, see src/platform/xlsx: the import library beside it would make
# the programs need zlib1.dll).
build_libxlsxwriter() {
  local version=$1 src zlib=/usr/x86_64-w64-mingw32/lib/libz.a
  src=$(fetch_source libxlsxwriter "$version")
  # Its MinGW build opens files through the ANSI code page, which garbles a Chinese file name; keep
  # the wide (UTF-16) file functions it uses with MSVC.
  sed -i 's|^#undef _WIN32$|/* _WIN32 kept: wide file names */|' "$src/src/packager.c" "$src/src/utility.c"
  sed -i '/third_party\/minizip\/ioapi.c third_party\/minizip\/zip.c)/{n;s/if(MSVC)/if(WIN32)/}' \
    "$src/CMakeLists.txt"
  cmake -S "$src" -B "$deps/build/libxlsxwriter" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    ${launcher:+-DCMAKE_C_COMPILER_LAUNCHER=$launcher} >/dev/null
  cmake --build "$deps/build/libxlsxwriter" -j "$jobs" --target install >/dev/null
  rm -f "$prefix/lib/pkgconfig/xlsxwriter.pc"
  cat >"$prefix/lib/pkgconfig/xlsxwriter.pc" <<EOF
prefix=$prefix
Name: libxlsxwriter
Description: libxlsxwriter, static, cross-built from Debian's libxlsxwriter $version
Version: ${version%%-*}
Libs: -L\${prefix}/lib -lxlsxwriter -lz
Cflags: -I\${prefix}/include
EOF
}

# cpp-httplib: Debian's binary package splits the library into a shared object; the source
# package holds the single header that needs nothing else.
build_cpp-httplib() {
  local src
  src=$(fetch_source cpp-httplib "$1")
  cp "$src/httplib.h" "$prefix/include/httplib.h"
  cat >"$prefix/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$prefix
Name: cpp-httplib
Description: cpp-httplib, header only, from Debian's cpp-httplib $1 source package
Version: ${1%%+*}
Libs: -lws2_32
Cflags: -I\${prefix}/include
EOF
}

for package in pcre2 sqlite3 cpp-httplib libxlsxwriter; do
  version=$(source_version "$package")
  if [ -z "$version" ]; then  # a deb-src entry whose package lists were never fetched
    $sudo apt-get update -qq
    version=$(source_version "$package")
  fi
  [ -n "$version" ] || { echo "no source package $package (deb-src missing?)" >&2; exit 1; }
  stamp=$prefix/.$package-$version
  if [ ! -f "$stamp" ]; then
    echo "== cross-building $package $version"
    rm -f "$prefix"/."$package"-*
    "build_$package" "$version"
    touch "$stamp"
  fi
done

# nlohmann-json is header only: Debian's header folder, seen through the prefix so that no other
# header of the build machine reaches the cross compiler.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"

build=$root/build/windows
echo "== $build"
# Optimised without debug information (the packed program is stripped, and leaving it out
# makes the build much cheaper), several sources of a target compiled as one (see
# cmake/windows_libraries.cmake for the targets left out).
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DJDRANK_GUI=OFF -DJDRANK_BENCH=OFF >/dev/null
if $run_tests; then
  cmake --build "$build" -j "$jobs"
else
  cmake --build "$build" -j "$jobs" --target jdrank-cli jdrank
fi

# The programs may need only DLLs that every Windows 10/11 system has.
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll \
kernel32.dll msvcrt.dll ole32.dll shell32.dll shlwapi.dll user32.dll winhttp.dll ws2_32.dll "
programs=("$build/app/win32/jdrank.exe" "$build/app/cli/jdrank-cli.exe")
for program in "${programs[@]}"; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$program" |
               awk '/DLL Name:/ { print tolower($3) }' | sort -u); do
    case $system_dlls in
      *" $dll "*) ;;
      *) echo "$(basename "$program") needs $dll, which Windows does not bring" >&2; exit 1 ;;
    esac
  done
done

# The package: the two programs and a short README (in Chinese, CR LF line ends for Notepad).
package=$build/package
rm -rf "$package" && mkdir -p "$package"
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$package/$(basename "$program")" "$program"
done
sed 's/$/\r/' "$root/docs/windows-readme.txt" >"$package/README.txt"
rm -f "$build/jdrank-windows.zip"
(cd "$package" && zip -q -X "$build/jdrank-windows.zip" jdrank.exe jdrank-cli.exe README.txt)
echo "== $build/jdrank-windows.zip"

if $run_tests; then
  bash "$root/scripts/windows_tests.sh" "$build"
fi
