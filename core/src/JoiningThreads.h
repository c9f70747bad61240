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
  explicit JoiningThreads(JoiningPlan plan)
      : slow_(kColdDiskWait, plan.whenSlow), far_(kDeviceWait, plan.whenFar) {}

  // With the owner's lock held: one operation's wait beyond its own work.
  void Record(WaitGauge::Clock::duration waited) {
    slow_.Record(waited);
    far_.Record(waited);
  }

  // Whether the operations wait for a device far away.
  bool Far() const { return far_.Due(); }

  // On the owner's own thread: starts the threads into group that are due and not started yet.
  void StartIfDue(ThreadGroup& group, const std::function<void()>& body) {
    slow_.StartIfDue(group, body);
    far_.StartIfDue(group, body);
  }

 private:
  // Threads that join once, when the operations wait beyond a bound.
  class Stage {
   public:
    Stage(WaitGauge::Clock::duration bound, size_t threads) : gauge_(bound), threads_(threads) {}
    void Record(WaitGauge::Clock::duration waited) {
      if (gauge_.Record(waited)) due_.store(true, std::memory_order_relaxed);
    }
    bool Due() const { return due_.load(std::memory_order_relaxed); }
    void StartIfDue(ThreadGroup& group, const std::function<void()>& body) {
      if (started_ || !Due()) return;
      started_ = true;
      group.Start(threads_, body);
    }

   private:
    WaitGauge gauge_;
    const size_t threads_;
    std::atomic<bool> due_ = false;
    bool started_ = false;  // the owner's thread's own
  };

  Stage slow_;
  Stage far_;
};

}  // namespace quillmere
