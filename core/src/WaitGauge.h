// Whether the calling thread's file operations wait for their device. On one processor, threads that
// list and read ahead pay for themselves only then: from a warm cache a listing or a small read takes
// a few microseconds, less than handing it to another thread and back, while from a cold disk or a
// file share it takes a hundred or more. So there the threads start work only once half of the last
// sixteen operations were slow: a few slow ones (page faults, preemptions on a busy machine) do not
// start them. Once started they keep working: a device that was slow a moment ago is likely to be
// slow again.
#pragma once

#include <bit>
#include <chrono>
#include <cstdint>

namespace quillmere {

class WaitGauge {
 public:
  using Clock = std::chrono::steady_clock;

  // An operation that takes longer than slow waits; a slow of zero counts as waiting from the start.
  explicit WaitGauge(Clock::duration slow) : slow_(slow), waiting_(slow <= Clock::duration::zero()) {}

  bool Waiting() const { return waiting_; }

  // Records one operation's time; returns whether this one made the gauge start telling waiting.
  bool Record(Clock::duration took) {
    if (waiting_) return false;
    recent_ = static_cast<uint16_t>(recent_ << 1 | (took > slow_ ? 1 : 0));
    waiting_ = std::popcount(recent_) >= kSlowOfRecent;
    return waiting_;
  }

 private:
  static constexpr int kSlowOfRecent = 8;  // of the last 16

  const Clock::duration slow_;
  uint16_t recent_ = 0;  // one bit per operation, the latest lowest: whether it was slow
  bool waiting_;
};

// A cold disk's seek or a file share's round trip takes longer; a warm listing of a few entries or a
// read of a parameter file well under it. A listing's own work grows with its entries, so a listing
// is slow only beyond the bound and an allowance per entry listed.
inline constexpr std::chrono::microseconds kSlowFileOperation{50};
inline constexpr std::chrono::nanoseconds kListingWorkPerEntry{1000};
// Operations of several threads at once that wait this long wait for a cold disk: warm listings on 8
// threads contending for the kernel passed 50 us often enough under load to tell waiting (a flat tree
// of 200,000 spectra, load 6 to 8 on 15 cores), a cold disk's reads here take a few hundred.
inline constexpr std::chrono::microseconds kColdDiskWait{200};
// Operations that wait this long wait for a device far away even when many threads make them at
// once: warm listings and reads on 16 threads contending for the kernel take up to about 100 us on 8
// cores, a file share's round trip or a cold disk's queue a millisecond and more. The threads that
// join then (WorkerThreads.h) keep more requests in flight.
inline constexpr std::chrono::microseconds kDeviceWait{1000};

}  // namespace quillmere
