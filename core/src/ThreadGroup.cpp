// Starting worker threads.
#include "ThreadGroup.h"

#include <exception>

namespace quillmere {

size_t ThreadGroup::Start(size_t count, const std::function<void()>& body) {
  size_t started = 0;
  try {
    threads_.reserve(threads_.size() + count);
    for (; started < count; ++started) threads_.push_back(std::make_unique<WorkerThread>(body));
  } catch (const std::exception&) {
    // std::system_error when the system refuses a thread, std::bad_alloc when memory runs out.
  }
  return started;
}

}  // namespace quillmere
