// Reading files ahead of the search: while the caller works through a list of files in order, a few
// worker threads read the next files' bytes, so that a slow disk or file share is waited for many
// requests at a time instead of one. The caller still takes every file in list order, and a file's
// read error reaches the caller only when it takes that file. What is held ahead is bounded: at most
// a set count of files, and a set amount of bytes, in which a file counts with its size from the
// moment it is claimed, before it is read. A file that does not fit is read once the files before it
// have made room, or when the caller reaches it, so one larger than the whole window is read only
// then. The workers start reading only once the caller's own reads wait for the device
// (WaitGauge.h).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WaitGauge.h"

namespace quillmere {

class ReadAhead {
 public:
  // The i-th file's path; called on the worker threads, so it must be safe to call concurrently.
  using PathOf = std::function<std::u16string(size_t)>;
  // The file's size as far as it can be told without reading it, 0 when it cannot; called on the
  // worker threads.
  using SizeOf = std::function<uint64_t(const std::u16string& path)>;
  // Replaces bytes with the file's whole content or throws; called on the worker threads.
  using Reader = std::function<void(const std::u16string& path, std::string& bytes)>;

  struct Limits {
    size_t threads = 8;              // for waiting on the disk, not for the cores
    size_t files = 64;               // read and not yet taken, the one being taken included
    size_t bytes = 4 * 1024 * 1024;  // claimed and not yet taken, the one being taken excluded
    WaitGauge::Clock::duration slow = kSlowFileOperation;  // a read that waits; zero: start at once
  };

  ReadAhead(size_t count, PathOf pathOf, SizeOf sizeOf, Reader reader, Limits limits);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // Stops the reading; returns when no worker reads any more.
  ~ReadAhead();

  // Replaces bytes with the next file's content in list order, or throws what reading it threw.
  // Call at most count times.
  void TakeNext(std::string& bytes);

 private:
  struct Slot {
    bool ready = false;
    std::string bytes;
    std::exception_ptr error;
  };

  // With mutex_ held: whether a worker may claim the next file (the caller may always); whether what is held
  // ahead has fallen to half the window, the point at which sleeping workers are woken.
  bool CanClaim() const;
  bool RunsLow() const;
  void Work();
  // Reads the claimed file index into a slot of its own: with its room in the window, when it has made
  // that room (false when stopped first).
  bool ReadClaimed(size_t index, std::unique_lock<std::mutex>& lock, Slot& into);
  void Read(const std::u16string& path, Slot& into) const;

  const size_t count_;
  const PathOf pathOf_;
  const SizeOf sizeOf_;
  const Reader reader_;
  const Limits limits_;

  std::mutex mutex_;
  std::condition_variable workToDo_;   // a file may be claimed, or stop_
  std::condition_variable fileReady_;  // the file the caller waits for is in its slot
  std::condition_variable room_;       // the window has room again, the caller moved on, or stop_
  WaitGauge gauge_;
  std::vector<Slot> slots_;  // file i in slots_[i % slots_.size()]
  size_t next_ = 0;          // the next file the caller takes
  size_t nextClaim_ = 0;     // the next file nobody reads yet
  size_t heldBytes_ = 0;     // in ready slots, and the sizes of the files claimed for reading
  size_t roomWaiters_ = 0;   // workers waiting for room
  bool callerWaits_ = false;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace quillmere
