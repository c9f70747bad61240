// A moment one thread waits for and another makes happen, so that a test of threads sets their order
// rather than hoping for it. The wait gives up only after a minute, so that a fault that never makes
// the moment fails its test instead of hanging the suite.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillmere {

class Moment {
 public:
  void Happen() {
    {
      const std::lock_guard lock(mutex_);
      happened_ = true;
    }
    changed_.notify_all();
  }
  // Whether it has happened, waiting for it first.
  bool Await() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return happened_; });
  }
  bool Happened() {
    const std::lock_guard lock(mutex_);
    return happened_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool happened_ = false;
};

}  // namespace quillmere
