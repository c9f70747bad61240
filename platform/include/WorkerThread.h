// A thread for the core's workers, light on address space: a small stack (the system's default
// reserves 8 MB on Linux, 2 MB on Windows, which a search of 70 threads pays for in room that a
// large file needs), and, on glibc under a limit on address space, the threads share the process's
// one malloc arena instead of reserving 64 MB of address space each for one of their own, which
// outlives its thread.
#pragma once

#include <functional>

namespace quillmere {

class WorkerThread {
 public:
  // Starts body. Throws std::system_error when the system refuses the thread, std::bad_alloc when
  // memory runs out.
  explicit WorkerThread(std::function<void()> body);
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Joins the thread: its owner has told it to end.
  ~WorkerThread();

 private:
  struct Native;
  Native* native_;
};

}  // namespace quillmere
