# Cross-compiling for 32-bit Windows: the build for the 32-bit Windows 7 and Vista PCs beside the
# instruments, which cannot start a 64-bit program.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
