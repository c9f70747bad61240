// Workers claim files strictly in list order, one at a time, while the window of files and bytes held
// ahead allows; so the files not yet claimed always come after every claimed one, and the file the
// caller needs next is either claimed or the first unclaimed one, which the caller then reads itself
// rather than waiting for a worker to wake. Sleeping workers are woken only once the window has
// drained to half, so that each wake-up reads many small files rather than one.
#include "ReadAhead.h"

#include <algorithm>
#include <cstdint>

namespace quillmere {

ReadAhead::ReadAhead(size_t count, PathOf pathOf, SizeOf sizeOf, Reader reader, Limits limits)
    : count_(count),
      pathOf_(std::move(pathOf)),
      sizeOf_(std::move(sizeOf)),
      reader_(std::move(reader)),
      limits_(limits),
      gauge_(limits.slow),
      slots_(std::max<size_t>(limits.files, 1)) {
  const size_t threads = std::min(limits.threads, count);
  try {
    workers_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
    // Fewer workers only means less reading ahead: the caller reads whatever nobody has claimed.
  }
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workToDo_.notify_all();
  room_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ReadAhead::CanClaim() const {
  return nextClaim_ < count_ && nextClaim_ < next_ + slots_.size() && heldBytes_ < limits_.bytes;
}

bool ReadAhead::RunsLow() const {
  return nextClaim_ - next_ <= slots_.size() / 2 && heldBytes_ <= limits_.bytes / 2;
}

void ReadAhead::Read(const std::u16string& path, Slot& into) const {
  try {
    reader_(path, into.bytes);
  } catch (...) {
    into.bytes.clear();
    into.error = std::current_exception();
  }
}

bool ReadAhead::ReadClaimed(size_t index, std::unique_lock<std::mutex>& lock, Slot& into) {
  lock.unlock();
  std::u16string path;
  size_t size = 0;
  try {
    path = pathOf_(index);
    size = static_cast<size_t>(std::min<uint64_t>(sizeOf_(path), SIZE_MAX));
  } catch (...) {
    into.error = std::current_exception();
    lock.lock();
    return true;
  }
  lock.lock();
  heldBytes_ += size;
  // The caller's own file (it holds no other then) is read whatever its size, once it is asked for.
  const auto mayRead = [&] { return heldBytes_ <= limits_.bytes || (index == next_ && callerWaits_); };
  if (!mayRead()) {
    ++roomWaiters_;
    room_.wait(lock, [&] { return stop_ || mayRead(); });
    --roomWaiters_;
    if (stop_) return false;
  }
  lock.unlock();
  Read(path, into);
  lock.lock();
  heldBytes_ -= size;
  return true;
}

void ReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workToDo_.wait(lock, [this] { return stop_ || (gauge_.Waiting() && CanClaim()); });
    if (stop_) return;
    const size_t index = nextClaim_++;
    // The window may allow more than this one claim: pass the wake-up on.
    if (CanClaim()) workToDo_.notify_one();
    Slot read;
    if (!ReadClaimed(index, lock, read)) return;
    Slot& slot = slots_[index % slots_.size()];
    slot = std::move(read);
    slot.ready = true;
    heldBytes_ += slot.bytes.size();
    if (callerWaits_ && index == next_) fileReady_.notify_one();
  }
}

void ReadAhead::TakeNext(std::string& bytes) {
  std::unique_lock lock(mutex_);
  const size_t index = next_;
  Slot taken;
  bool engaged = false;
  if (nextClaim_ == index) {
    ++nextClaim_;
    lock.unlock();
    const auto start = WaitGauge::Clock::now();
    try {
      Read(pathOf_(index), taken);
    } catch (...) {
      taken.error = std::current_exception();
    }
    const auto took = WaitGauge::Clock::now() - start;
    lock.lock();
    engaged = gauge_.Record(took);
  } else {
    Slot& slot = slots_[index % slots_.size()];
    callerWaits_ = true;
    if (roomWaiters_ > 0) room_.notify_all();
    fileReady_.wait(lock, [&slot] { return slot.ready; });
    callerWaits_ = false;
    heldBytes_ -= slot.bytes.size();
    taken = std::move(slot);
    slot = Slot();
  }
  ++next_;
  const bool wake = gauge_.Waiting() && CanClaim() && RunsLow();
  const bool waiters = roomWaiters_ > 0;
  lock.unlock();
  // Room was made.
  if (waiters) room_.notify_all();
  if (engaged) {
    workToDo_.notify_all();
  } else if (wake) {
    workToDo_.notify_one();
  }
  if (taken.error) std::rethrow_exception(taken.error);
  bytes = std::move(taken.bytes);
}

}  // namespace quillmere
