// Worker threads started as far as the system lets: a thread that cannot be started (a limit on
// processes or memory) only means one worker fewer. Each is a WorkerThread, light on address space.
// Private to the core.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "WorkerThread.h"

namespace quillmere {

class ThreadGroup {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  // The owner tells its threads to stop and joins them before it goes: a thread still running here
  // ends the program, as std::thread's does, rather than leaving it waiting for ever.
  ~ThreadGroup() {
    if (!threads_.empty()) std::terminate();
  }

  // Starts up to count threads running body; returns how many started.
  size_t Start(size_t count, const std::function<void()>& body);
  size_t Size() const { return threads_.size(); }
  // Returns when every thread has ended.
  void JoinAll() { threads_.clear(); }

 private:
  std::vector<std::unique_ptr<WorkerThread>> threads_;
};

}  // namespace quillmere
