// The threads that join a worker group once the operations made wait: some once they wait for a cold
// disk's seeks (kColdDiskWait), many more once they wait for a device far away (kDeviceWait). The
// waits are recorded under the owner's lock by whichever thread made them, and the owner's own thread
// starts the joining threads, once for each, when it next asks. Private to the core.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "ThreadGroup.h"
#include "WaitGauge.h"

namespace quillmere {

struct JoiningPlan {
  size_t whenSlow = 0;  // once the operations wait beyond kColdDiskWait
  size_t whenFar = 0;   // once they wait beyond kDeviceWait
};

class JoiningThreads {
 public:
  explicit JoiningThreads(JoiningPlan plan) : plan_(plan) {}

  // With the owner's lock held: one operation's wait beyond its own work.
  void Record(WaitGauge::Clock::duration waited) {
    if (slow_.Record(waited)) slowDue_.store(true, std::memory_order_relaxed);
    if (far_.Record(waited)) farDue_.store(true, std::memory_order_relaxed);
  }

  // Whether the operations wait for a device far away.
  bool Far() const { return farDue_.load(std::memory_order_relaxed); }

  // On the owner's own thread: starts the threads into group that are due and not started yet.
  void StartIfDue(ThreadGroup& group, const std::function<void()>& body) {
    if (!slowStarted_ && slowDue_.load(std::memory_order_relaxed)) {
      slowStarted_ = true;
      group.Start(plan_.whenSlow, body);
    }
    if (!farStarted_ && Far()) {
      farStarted_ = true;
      group.Start(plan_.whenFar, body);
    }
  }

 private:
  const JoiningPlan plan_;
  WaitGauge slow_{kColdDiskWait};
  WaitGauge far_{kDeviceWait};
  std::atomic<bool> slowDue_ = false;
  std::atomic<bool> farDue_ = false;
  bool slowStarted_ = false;  // the owner's thread's own
  bool farStarted_ = false;
};

}  // namespace quillmere
