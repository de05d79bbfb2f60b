# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model, so that
# std::thread and std::mutex work) on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JDRANK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JDRANK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JDRANK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${JDRANK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${JDRANK_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${JDRANK_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The libraries cross-built from Debian's source packages (scripts/windows.sh) live here.
set(JDRANK_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix"
  CACHE PATH "Prefix of the cross-built PCRE2 and SQLite")
set(CMAKE_FIND_ROOT_PATH /usr/${JDRANK_MINGW_TRIPLET} ${JDRANK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the cross-built libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${JDRANK_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under Wine.
find_program(JDRANK_WINE NAMES wine wine64)
if(JDRANK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JDRANK_WINE})
endif()
