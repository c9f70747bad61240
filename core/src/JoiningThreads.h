// The threads that join a worker group once the operations made wait for their device (kDeviceWait):
// the waits are recorded under the owner's lock by whichever thread made them, and the owner's own
// thread starts the joining threads, once, when it next asks. Private to the core.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "ThreadGroup.h"
#include "WaitGauge.h"

namespace quillmere {

class JoiningThreads {
 public:
  // With the owner's lock held: one operation's wait beyond its own work.
  void Record(WaitGauge::Clock::duration waited) {
    if (device_.Record(waited)) due_.store(true, std::memory_order_relaxed);
  }

  // Whether the operations wait for their device.
  bool Due() const { return due_.load(std::memory_order_relaxed); }

  // On the owner's own thread: once the operations wait, starts count more threads into group.
  void StartIfDue(ThreadGroup& group, size_t count, const std::function<void()>& body) {
    if (started_ || !Due()) return;
    started_ = true;
    group.Start(count, body);
  }

 private:
  WaitGauge device_{kDeviceWait};
  std::atomic<bool> due_ = false;
  bool started_ = false;  // the owner's thread's own
};

}  // namespace quillmere
