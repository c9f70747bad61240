// Reading files ahead of the search: while the caller takes the files of a list one by one, in list
// order, worker threads read the next ones into a ring of slots, so that a slow disk or file share is
// waited for many requests at a time instead of one. Private to the core.
//
// The workers claim the files in list order, as far ahead as the ring has slots and the bytes held
// ahead stay below a limit: a file counts with its size from before it is read, waiting until the
// files before it have made room, and one larger than the whole limit is not read ahead but left to
// the caller. The caller takes each file
// by value from its slot, waiting while a worker still reads it, and reads a file itself that nobody
// has claimed, that was left to it or whose reading ahead failed. So what the caller sees is what
// reading every file itself gives: a read of its own that fails is made once more after the workers
// have paused, so that descriptors they held cannot fail it, and only that failure is raised; one
// that ran out of memory is made again without the workers at all (joined, their bytes dropped), as
// one thread would make it. Workers that cannot be started, or none, only mean less reading ahead.
// The workers are made only once the caller's own reads wait for the device (WaitGauge.h; a gauge
// that waits from the start makes them at once), and more join once the reads made wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "JoiningThreads.h"
#include "ThreadGroup.h"
#include "WaitGauge.h"

namespace quillmere {

class ReadAhead {
 public:
  // The i-th file's path; called on the worker threads, so it must be safe to call concurrently.
  using PathOf = std::function<std::u16string(size_t)>;
  // The file's size as far as it can be told without reading it, 0 when it cannot; called on the
  // worker threads.
  using SizeOf = std::function<uint64_t(const std::u16string& path)>;
  // The file's whole content, or a throw; called on the worker threads.
  using Reader = std::function<std::string(const std::u16string& path)>;

  struct Limits {
    size_t threads = 8;
    size_t files = 64;               // slots in the ring: files claimed and not yet taken
    size_t bytes = 4 * 1024 * 1024;  // held in the slots, read or claimed
    WaitGauge::Clock::duration slow = kSlowFileOperation;  // a read that waits; zero: start at once
    size_t moreThreads = 0;                                // joining once the reads made wait for the device
  };

  struct File {
    std::u16string path;
    std::string bytes;
  };

  ReadAhead(size_t count, PathOf pathOf, SizeOf sizeOf, Reader reader, Limits limits);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // Stops the reading; returns when no worker reads any more.
  ~ReadAhead();

  // The next file of the list with its content, or a throw of what reading it threw. Call at most
  // count times.
  File TakeNext();
  // Joins the workers for good and lets go of what they read ahead, for room that the caller needs;
  // returns whether there were any. The caller reads every file itself from then on.
  bool GiveUpWorkers();

 private:
  struct Slot {
    enum class State { kFree, kReading, kRead, kLeft } state = State::kFree;
    File file;           // its path once claimed, its bytes once read
    size_t counted = 0;  // its bytes in held_
  };

  // With mutex_ held: whether a worker may claim the next file; whether a file of size fits in the
  // bytes left.
  bool CanClaim() const;
  bool Fits(uint64_t size) const;
  void Work();
  // Reads the index-th file on the caller's thread (its path too, unless a worker has told it).
  void ReadHere(size_t index, File& file);
  static bool OutOfMemory(const std::exception_ptr& failure);
  // With mutex_ held by lock: GiveUpWorkers.
  void GiveUpWorkers(std::unique_lock<std::mutex>& lock);

  const size_t count_;
  const PathOf pathOf_;
  const SizeOf sizeOf_;
  const Reader reader_;
  const Limits limits_;

  std::mutex mutex_;
  std::condition_variable work_;    // for the workers: a file may be claimed, or stop_
  std::condition_variable caller_;  // for the caller: its file is read, or no worker reads
  WaitGauge gauge_;                 // when the workers start
  JoiningThreads joining_;          // the reads' waits; the caller starts more
  std::vector<Slot> slots_;         // file i in slots_[i % slots_.size()]
  size_t next_ = 0;                 // the next file the caller takes
  size_t nextClaim_ = 0;            // the next file nobody has claimed
  size_t held_ = 0;                 // bytes counted in the slots
  size_t reading_ = 0;              // workers reading now
  size_t idle_ = 0;                 // workers waiting for work
  size_t awaitingRoom_ = 0;         // workers whose claimed file waits for the bytes it needs
  bool callerWaits_ = false;
  bool paused_ = false;  // while the caller reads again after a failure
  bool stop_ = false;
  bool hasWorkers_ = false;
  size_t toStart_ = 0;  // workers not made yet, for the reads do not wait yet
  // On the caller's thread: starts workers once the gauge tells waiting, else leaves them to start.
  void StartIfWaiting(size_t threads);
  ThreadGroup workers_;
};

}  // namespace quillmere
