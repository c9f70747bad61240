// How many threads the process has now, where the system tells it cheaply (Linux: /proc/self/task);
// 0 elsewhere.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace quillmere {

inline size_t ThreadsOfProcess() {
#ifdef __linux__
  std::error_code error;
  size_t threads = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++threads;
  return error ? 0 : threads;
#else
  return 0;
#endif
}

}  // namespace quillmere
