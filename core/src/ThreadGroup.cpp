// Starting and joining worker threads.
#include "ThreadGroup.h"

#include <exception>

namespace quillmere {

size_t ThreadGroup::Start(size_t count, const std::function<void()>& body) {
  size_t started = 0;
  try {
    threads_.reserve(threads_.size() + count);
    for (; started < count; ++started) threads_.emplace_back(body);
  } catch (const std::exception&) {
    // std::system_error when the system refuses a thread, std::bad_alloc when memory runs out.
  }
  return started;
}

void ThreadGroup::JoinAll() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace quillmere
