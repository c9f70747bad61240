// Worker threads started as far as the system lets: a thread that cannot be started (a limit on
// processes or memory) only means one worker fewer. Private to the core.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace quillmere {

class ThreadGroup {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  // The owner tells its threads to stop and joins them before it goes: a thread still running here
  // ends the program, as std::thread's does, rather than leaving it waiting for ever.
  ~ThreadGroup() = default;

  // Starts up to count threads running body; returns how many started.
  size_t Start(size_t count, const std::function<void()>& body);
  // Returns when every thread has ended.
  void JoinAll();

 private:
  std::vector<std::thread> threads_;
};

}  // namespace quillmere
