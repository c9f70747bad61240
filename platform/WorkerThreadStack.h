// How much the worker threads reserve. Private to the platform's thread sources.
#pragma once

#include <cstddef>

namespace quillmere {

// A worker lists a folder (8 KB of its stack for the entries) or reads and matches a file, all
// iteratively: 256 KB leaves room to spare. The sanitizers' instrumented frames take several times
// as much.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr size_t kWorkerStackBytes = size_t{2} << 20;
#else
inline constexpr size_t kWorkerStackBytes = size_t{256} << 10;
#endif

// glibc's malloc arenas and mapping threshold for the whole process under a limit on address space
// (WorkerThreadPosix.cpp).
inline constexpr int kMallocArenas = 1;
inline constexpr int kMallocMapThreshold = 256 * 1024;

}  // namespace quillmere
