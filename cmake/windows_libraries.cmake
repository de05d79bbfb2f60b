# The libraries of the Windows build. PCRE2, SQLite and the header-only libraries come through
# pkg-config from the cross-built prefix (see the toolchain file); GoogleTest is built here from
# the sources of Debian's googletest package. Everything links statically, so the programs need
# no DLL besides the ones of Windows itself.
# _POSIX_THREAD_SAFE_FUNCTIONS: MinGW's <time.h> then offers localtime_r and gmtime_r too.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX
  WIN32_LEAN_AND_MEAN _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(jdrank_nlohmann_json INTERFACE)
target_include_directories(jdrank_nlohmann_json SYSTEM INTERFACE ${JDRANK_WINDOWS_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS jdrank_nlohmann_json)

set(JDRANK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${JDRANK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own CMakeLists names the targets GTest::gtest, GTest::gmock and so on.
set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)

# The Windows build compiles several sources of a target as one (CMAKE_UNITY_BUILD, set by
# scripts/windows.sh). These targets define the same internal names in more than one of their
# sources, so each of their sources is compiled on its own.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL set_target_properties
  jdrank_search jdrank_demosite jdrank_cli search_parsing_test shell_test PROPERTIES UNITY_BUILD OFF)
