# GoogleTest from Debian's source package, built with whichever toolchain this build uses. No downloads.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(INSTALL_GTEST OFF)
set(BUILD_GMOCK OFF)
set(gtest_force_shared_crt ON)
if(QUILLMERE_FUZZ)
  return()
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Debian's sources warn under our flags; they are not ours to fix.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

# Registers one test executable as one ctest test: under Wine every process start costs seconds,
# so one process per test case would multiply that.
function(quillmere_add_test target)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no ${ARGN})
endfunction()
