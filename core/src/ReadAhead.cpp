// The ring of files read ahead. One mutex guards the slots and the counts; the workers wait in one
// place for a file to claim, the caller in one place for the file it takes.
#include "ReadAhead.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quillmere {

ReadAhead::ReadAhead(size_t count, PathOf pathOf, SizeOf sizeOf, Reader reader, Limits limits)
    : count_(count),
      pathOf_(std::move(pathOf)),
      sizeOf_(std::move(sizeOf)),
      reader_(std::move(reader)),
      limits_(limits),
      gauge_(limits.slow),
      slots_(std::max<size_t>(limits.files, 1)) {
  StartIfWaiting(std::min(limits.threads, count));
}

// Made only once the caller's own reads wait: until then no worker would have anything to do.
void ReadAhead::StartIfWaiting(size_t threads) {
  if (threads == 0 || !gauge_.Waiting()) {
    toStart_ = threads;
    return;
  }
  toStart_ = 0;
  // Fewer workers only means less reading ahead: the caller reads whatever nobody has claimed.
  const size_t started = workers_.Start(threads, [this] { Work(); });
  const std::lock_guard lock(mutex_);
  hasWorkers_ = started > 0;
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  workers_.JoinAll();
}

bool ReadAhead::CanClaim() const {
  return !paused_ && awaitingRoom_ == 0 && nextClaim_ < count_ && nextClaim_ < next_ + slots_.size() &&
         held_ < limits_.bytes;
}

bool ReadAhead::Fits(uint64_t size) const { return size <= limits_.bytes - std::min(held_, limits_.bytes); }

void ReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stop_ || CanClaim(); });
    --idle_;
    if (stop_) return;
    const size_t index = nextClaim_++;
    Slot& slot = slots_[index % slots_.size()];
    slot.state = Slot::State::kReading;
    ++reading_;
    lock.unlock();
    File file;
    size_t counted = 0;
    bool read = false;
    WaitGauge::Clock::duration took{};
    try {
      file.path = pathOf_(index);
      const uint64_t size = sizeOf_(file.path);
      lock.lock();
      // A file larger than the whole window is the caller's to read. One that would fit waits for
      // the files before it to make room, and no later file is claimed meanwhile; once the caller
      // waits for it, it is read whatever the window holds (files claimed just before the wait
      // began), as the caller would read it then.
      bool fits = size <= limits_.bytes;
      if (fits && !Fits(size)) {
        ++awaitingRoom_;
        work_.wait(lock, [&] { return stop_ || paused_ || Fits(size) || (index == next_ && callerWaits_); });
        --awaitingRoom_;
        if (idle_ > 0 && CanClaim()) work_.notify_one();
        // The caller, waiting for every worker to end its read, takes this file over.
        fits = !stop_ && !paused_;
      }
      if (fits) held_ += counted = static_cast<size_t>(size);
      lock.unlock();
      if (fits) {
        const auto start = WaitGauge::Clock::now();
        file.bytes = reader_(file.path);
        took = WaitGauge::Clock::now() - start;
        read = true;
      }
    } catch (...) {
      // Left to the caller, who reads the file again and raises its own failure.
      file.bytes = {};
    }
    lock.lock();
    if (read) joining_.Record(took);
    --reading_;
    held_ -= counted;
    if (read) held_ += counted = file.bytes.size();
    slot.counted = counted;
    slot.file = std::move(file);
    slot.state = read ? Slot::State::kRead : Slot::State::kLeft;
    if ((callerWaits_ && index == next_) || (paused_ && reading_ == 0)) caller_.notify_one();
  }
}

ReadAhead::File ReadAhead::TakeNext() {
  if (toStart_ > 0) StartIfWaiting(toStart_);
  joining_.StartIfDue(workers_, hasWorkers_ ? std::min(limits_.moreThreads, count_ - next_) : 0,
                      [this] { Work(); });
  std::unique_lock lock(mutex_);
  const size_t index = next_;
  Slot& slot = slots_[index % slots_.size()];
  File file;
  bool readHere = true;
  if (nextClaim_ == index) {
    ++nextClaim_;  // nobody has claimed it: the caller reads it
  } else {
    callerWaits_ = true;
    if (awaitingRoom_ > 0) work_.notify_all();
    caller_.wait(lock, [&slot] { return slot.state != Slot::State::kReading; });
    callerWaits_ = false;
    readHere = slot.state == Slot::State::kLeft;
    file = std::move(slot.file);
    held_ -= slot.counted;
    slot = Slot();
  }
  ++next_;
  // A slot and maybe bytes are free again. Workers still reading claim the next file themselves when
  // they finish; the idle ones are woken once half the ring is free, all at once, rather than one per
  // file taken: from a warm cache a wake-up costs more than the read.
  if (awaitingRoom_ > 0) {
    work_.notify_all();
  } else if (idle_ > 0 && CanClaim() && (reading_ == 0 || nextClaim_ - next_ <= slots_.size() / 2)) {
    work_.notify_all();
  }
  lock.unlock();
  if (readHere) ReadHere(index, file);
  return file;
}

bool ReadAhead::OutOfMemory(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

bool ReadAhead::GiveUpWorkers() {
  std::unique_lock lock(mutex_);
  if (!hasWorkers_) return false;
  GiveUpWorkers(lock);
  return true;
}

void ReadAhead::GiveUpWorkers(std::unique_lock<std::mutex>& lock) {
  stop_ = true;
  lock.unlock();
  work_.notify_all();
  workers_.JoinAll();
  lock.lock();
  hasWorkers_ = false;
  toStart_ = 0;
  // What they read ahead goes too: the caller reads those files again at their turn.
  for (size_t index = next_; index < nextClaim_; ++index) {
    Slot& slot = slots_[index % slots_.size()];
    slot = Slot();
    slot.state = Slot::State::kLeft;
  }
  held_ = 0;
}

void ReadAhead::ReadHere(size_t index, File& file) {
  if (file.path.empty()) file.path = pathOf_(index);
  const auto start = WaitGauge::Clock::now();
  std::exception_ptr failure;
  try {
    file.bytes = reader_(file.path);
  } catch (...) {
    failure = std::current_exception();
  }
  const auto took = WaitGauge::Clock::now() - start;
  std::unique_lock lock(mutex_);
  if (!failure) {
    joining_.Record(took);
    gauge_.Record(took);
    return;
  }
  if (hasWorkers_ && OutOfMemory(failure)) {
    // The workers' stacks and the bytes they read ahead take room that this file may need: the
    // search goes on without them, as one thread would.
    GiveUpWorkers(lock);
    failure = nullptr;
    try {
      file.bytes = reader_(file.path);
    } catch (...) {
      failure = std::current_exception();
    }
  } else if (hasWorkers_) {
    // The workers may hold what this read lacked (descriptors, memory): once none reads, it counts.
    paused_ = true;
    if (awaitingRoom_ > 0) work_.notify_all();
    caller_.wait(lock, [this] { return reading_ == 0; });
    lock.unlock();
    failure = nullptr;
    try {
      file.bytes = reader_(file.path);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    paused_ = false;
    if (idle_ > 0 && CanClaim()) work_.notify_all();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quillmere
