// The start directory tests' entry: the shell's folder browser needs the thread in a single-threaded
// COM apartment, as the program's own thread is.
#include <gtest/gtest.h>
#include <windows.h>

#include "ComApartment.h"

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  const quillmere::ComApartment apartment;
  return RUN_ALL_TESTS();
}
