// Lets a test stand in for the system's read call, to act as a file system that answers in short
// pieces (a network share, FUSE), and the limit on what a file's bytes may take in memory.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/types.h>
#endif

namespace quillmere {

#ifdef _WIN32
using ReadFunction = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
#else
using ReadFunction = ssize_t (*)(int, void*, size_t);
#endif

// Reads of files call function from now on (nullptr: the system's again).
void SetReadForTesting(ReadFunction function);

// The room to make for wanted bytes of a file. A size beyond what a string holds (a 32-bit process
// has 2 GB; a size_t there cannot even hold a 5 GB size) is no memory to be had.
inline size_t ReadRoom(uint64_t wanted, const std::string& bytes) {
  if (wanted > bytes.max_size()) throw std::bad_alloc();
  return static_cast<size_t>(wanted);
}

}  // namespace quillmere
