// Reading files ahead of the search: while the caller works through a list of files in order, a few
// worker threads read the next files' bytes, so that a slow disk or file share is waited for many
// requests at a time instead of one. The caller still takes every file in list order, and a file's
// read error reaches the caller only when it takes that file. What is held ahead is bounded: at most
// a set count of files, and a new read starts only while the bytes held are below a set amount, so
// the bytes held exceed it by at most one file per worker. The workers start reading only once the
// caller's own reads wait for the device (WaitGauge.h).
#pragma once

#include <condition_variable>
#include <cstddef>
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
  // Replaces bytes with the file's whole content or throws; called on the worker threads.
  using Reader = std::function<void(const std::u16string& path, std::string& bytes)>;

  struct Limits {
    size_t threads = 8;              // for waiting on the disk, not for the cores
    size_t files = 64;               // read and not yet taken, the one being taken included
    size_t bytes = 4 * 1024 * 1024;  // read and not yet taken, below which a new read may start
    WaitGauge::Clock::duration slow = kSlowFileOperation;  // a read that waits; zero: start at once
  };

  ReadAhead(size_t count, PathOf pathOf, Reader reader, Limits limits);
  ReadAhead(size_t count, PathOf pathOf, Reader reader)
      : ReadAhead(count, std::move(pathOf), std::move(reader), {}) {}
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
  void Read(size_t index, Slot& into) const;

  const size_t count_;
  const PathOf pathOf_;
  const Reader reader_;
  const Limits limits_;

  std::mutex mutex_;
  std::condition_variable workToDo_;   // a file may be claimed, or stop_
  std::condition_variable fileReady_;  // the file the caller waits for is in its slot
  WaitGauge gauge_;
  std::vector<Slot> slots_;  // file i in slots_[i % slots_.size()]
  size_t next_ = 0;          // the next file the caller takes
  size_t nextClaim_ = 0;     // the next file nobody reads yet
  size_t heldBytes_ = 0;     // in ready slots
  bool callerWaits_ = false;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace quillmere
