// ReadAhead with a stand-in reader: files come out in list order with their own bytes whatever order
// the workers finish in, a read error comes out at its file and no read outlives the reader, reads
// that fail on the workers, for want of what the workers hold or of memory, only mean less reading
// ahead, and the reading ahead stays within its count of files and its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AllocationProbe.h"
#include "Moment.h"
#include "ReadAhead.h"
#include "ThreadsOfProcess.h"

namespace quillmere {
namespace {

using std::chrono::microseconds;

std::u16string PathOf(size_t i) {
  return u"file " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"/" +
         std::u16string(i / 26, u'+');
}

// The bytes the stand-in reader gives the i-th file: its path, narrowed; so its size is the path's.
std::string BytesOf(size_t i) {
  const std::u16string path = PathOf(i);
  return std::string(path.begin(), path.end());
}
uint64_t SizeOfPath(const std::u16string& path) { return path.size(); }

size_t IndexOf(const std::u16string& path) {
  size_t i = 0;
  while (PathOf(i) != path) ++i;
  return i;
}

TEST(ReadAheadTest, TakesEveryFileInListOrder) {
  struct Case {
    size_t count;
    ReadAhead::Limits limits;
    bool slowReads = false;  // every read takes 2 ms: a device far away, more workers join
  };
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {300, {}},  // the workers start part-way, once reads of up to 180 us count as slow
      {300, {8, 64, 1 << 20, {}}},
      {300, {1, 1, 1 << 20, {}}},  // one file at a time
      {300, {4, 3, 1, {}}},        // a byte bound smaller than any file
      {300, {0, 8, 1 << 20, {}}},  // no workers: the caller reads every file itself
      {5, {16, 64, 1 << 20, {}}},  // more workers than files
      {300, {2, 64, 1 << 20, {}, 6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " files, " << c.limits.threads << " threads, "
                                    << c.limits.files << " files ahead, " << c.limits.bytes << " bytes");
    std::atomic<size_t> reads = 0;
    std::mutex mutex;
    std::set<std::thread::id> readers;
    {
      ReadAhead reading(
          c.count, PathOf, SizeOfPath,
          [&](const std::u16string& path) {
            ++reads;
            {
              const std::lock_guard lock(mutex);
              readers.insert(std::this_thread::get_id());
            }
            // Uneven read times, so that the workers finish out of order.
            std::this_thread::sleep_for(c.slowReads ? microseconds(2000)
                                                    : microseconds(path.size() % 7 * 30));
            return std::string(path.begin(), path.end());
          },
          c.limits);
      for (size_t i = 0; i < c.count; ++i) {
        const ReadAhead::File file = reading.TakeNext();
        ASSERT_EQ(file.path, PathOf(i));
        ASSERT_EQ(file.bytes, BytesOf(i));
      }
    }
    EXPECT_EQ(reads, c.count);
    // The caller's thread among them; beyond the workers that started, those that joined.
    if (c.slowReads) {
      EXPECT_GT(readers.size(), 1 + c.limits.threads) << "no worker joined";
    }
  }
}

// Allocations that fail on the workers, wherever they fall there, only mean less reading ahead: the
// caller, whose own allocations succeed, takes every file with its bytes.
TEST(ReadAheadTest, AllocationFailuresOnTheWorkersOnlyMeanLessReadingAhead) {
  for (const unsigned every : {2u, 7u, 31u}) {
    SCOPED_TRACE(testing::Message() << "one allocation in " << every << " fails");
    const FailingOtherThreads failing(every);
    ReadAhead reading(300, PathOf, SizeOfPath,
                      [](const std::u16string& path) {
                        std::this_thread::sleep_for(microseconds(path.size() % 7 * 30));
                        return std::string(path.begin(), path.end());
                      },
                      {8, 64, 1 << 20, {}, 8});
    for (size_t i = 0; i < 300; ++i) {
      const ReadAhead::File file = reading.TakeNext();
      ASSERT_EQ(file.path, PathOf(i));
      ASSERT_EQ(file.bytes, BytesOf(i));
    }
  }
}

TEST(ReadAheadTest, ReadErrorComesAtItsFileAndNoReadOutlivesTheReader) {
  std::atomic<int> running = 0, reads = 0;
  std::atomic<bool> ended = false, readAfterEnd = false;
  {
    ReadAhead reading(5000, PathOf, SizeOfPath,
                      [&](const std::u16string& path) {
                        ++running;
                        ++reads;
                        if (ended) readAfterEnd = true;
                        std::this_thread::sleep_for(microseconds(200));
                        --running;
                        if (path == PathOf(2)) throw std::runtime_error("third file unreadable");
                        return std::string(path.begin(), path.end());
                      },
                      {8, 64, 1 << 20, {}});
    EXPECT_EQ(reading.TakeNext().bytes, BytesOf(0));
    EXPECT_EQ(reading.TakeNext().bytes, BytesOf(1));
    try {
      reading.TakeNext();
      FAIL() << "no error at the third file";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "third file unreadable");
    }
  }
  ended = true;
  EXPECT_EQ(running, 0);
  const int readsAtEnd = reads;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(reads, readsAtEnd);
  EXPECT_FALSE(readAfterEnd);
  // Beyond the three files taken: at most the 64 files of the window, and the third file read twice
  // more by the caller (once, and once again when no worker read).
  EXPECT_LE(readsAtEnd, 3 + 64 + 2);
}

// Watches how far the reads run ahead of the caller, who takes files slowly.
struct AheadProbe {
  std::atomic<size_t> takesBegun = 0;
  std::atomic<size_t> mostAhead = 0;  // most files started beyond those asked for

  ReadAhead::Reader Reader(size_t fileSize) {
    return [this, fileSize](const std::u16string& path) {
      const size_t index =
          static_cast<size_t>(std::find(kPaths.begin(), kPaths.end(), path) - kPaths.begin());
      const size_t ahead = index + 1 - std::min(takesBegun.load(), index + 1);
      size_t most = mostAhead;
      while (ahead > most && !mostAhead.compare_exchange_weak(most, ahead)) {
      }
      return std::string(fileSize, 'x');
    };
  }
  // First lets the workers fill the window (the bound the test expects to be reached), however slowly
  // a loaded machine schedules them; then takes the files slowly.
  void TakeAll(ReadAhead& reading, size_t fillTo) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mostAhead < fillTo && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < kPaths.size(); ++i) {
      ++takesBegun;
      reading.TakeNext();
      std::this_thread::sleep_for(microseconds(300));
    }
  }
  inline static const std::vector<std::u16string> kPaths = [] {
    std::vector<std::u16string> paths;
    for (size_t i = 0; i < 120; ++i) paths.push_back(PathOf(i));
    return paths;
  }();
};

TEST(ReadAheadTest, ReadsAheadNoFurtherThanItsCountOfFiles) {
  AheadProbe probe;
  {
    ReadAhead reading(AheadProbe::kPaths.size(), PathOf, SizeOfPath, probe.Reader(10), {8, 4, 1 << 20, {}});
    probe.TakeAll(reading, 4);
  }
  EXPECT_EQ(probe.mostAhead, 4u);
}

TEST(ReadAheadTest, ReadsAheadNoFurtherThanItsBytesAllow) {
  AheadProbe probe;
  {
    // Files of 1000 bytes and a bound of 3000: three files fit, read or being read. The other
    // worker's claim, made before this one's size was known, may lie one file further.
    ReadAhead reading(AheadProbe::kPaths.size(), PathOf, [](const std::u16string&) { return 1000; },
                      probe.Reader(1000), {2, 64, 3000, {}});
    probe.TakeAll(reading, 3);
  }
  EXPECT_LE(probe.mostAhead, 4u);
  EXPECT_GE(probe.mostAhead, 3u);
}

// Eight workers whose reads take a while, a window of 3000 bytes and files of 1000 bytes, but for
// some larger than the window: what is being read counts as much as what has been read, and a large
// file is read only once the caller has reached it.
TEST(ReadAheadTest, FilesCountAgainstTheWindowFromTheirClaim) {
  constexpr size_t kCount = 120;
  const auto sizeOf = [](size_t i) -> size_t { return i % 40 == 17 ? 10000 : 1000; };
  std::mutex mutex;
  std::vector<bool> started(kCount);
  std::atomic<size_t> takesBegun = 0;
  size_t mostBytesAhead = 0;  // of the files started and not asked for, at any read's start
  std::vector<size_t> largeReadBeforeReached;
  {
    ReadAhead reading(
        kCount, PathOf, [&](const std::u16string& path) { return sizeOf(IndexOf(path)); },
        [&](const std::u16string& path) {
          const size_t index = IndexOf(path);
          {
            const std::lock_guard lock(mutex);
            started[index] = true;
            size_t ahead = 0;
            for (size_t i = takesBegun; i < kCount; ++i) ahead += started[i] ? sizeOf(i) : 0;
            mostBytesAhead = std::max(mostBytesAhead, ahead);
            if (sizeOf(index) > 3000 && index >= takesBegun) largeReadBeforeReached.push_back(index);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return std::string(sizeOf(index), 'x');
        },
        {8, 64, 3000, {}});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the workers fill the window
    for (size_t i = 0; i < kCount; ++i) {
      ++takesBegun;
      ASSERT_EQ(reading.TakeNext().bytes.size(), sizeOf(i));
      std::this_thread::sleep_for(microseconds(300));
    }
  }
  EXPECT_LE(mostBytesAhead, 3000u);
  EXPECT_EQ(largeReadBeforeReached, std::vector<size_t>{});
}

// Which threads read 200 files: only the caller while reads are fast; the workers too once they wait.
TEST(ReadAheadTest, WorkersReadOnlyOnceReadsWait) {
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow reads" : "fast reads");
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> readByWorkers = 0, mostThreads = 0;
    const size_t threadsBefore = ThreadsOfProcess();
    {
      ReadAhead reading(200, PathOf, SizeOfPath,
                        [&](const std::u16string& path) {
                          // A whole millisecond: under Wine a shorter sleep returns at once.
                          if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          if (std::this_thread::get_id() != caller) ++readByWorkers;
                          return std::string(path.begin(), path.end());
                        },
                        {8, 64, 1 << 20, microseconds(100)});
      for (size_t i = 0; i < 200; ++i) {
        reading.TakeNext();
        mostThreads = std::max(mostThreads.load(), ThreadsOfProcess());
      }
    }
    if (slow) {
      EXPECT_GT(readByWorkers, 0u);
    } else {
      EXPECT_EQ(readByWorkers, 0u);
      // Not even made, where the system tells the process's threads.
      if (threadsBefore > 0) {
        EXPECT_EQ(mostThreads, threadsBefore);
      }
    }
  }
}

// A file system that has run out of descriptors while the workers hold some: a read on a worker fails
// (every one, or every other one, so that the bytes read ahead fill the window and workers wait for
// room), and so does the caller's own while any worker reads. The caller still gets every file, as it
// would reading them all itself. The moment is set, whatever the threads' speed: the first file is
// larger than the window, so the caller reads it itself, and that read waits until a worker is inside
// a read, which waits until the caller's has been refused.
TEST(ReadAheadTest, ReadsThatFailForWantOfWhatTheWorkersHoldOnlyMeanLessReadingAhead) {
  for (const bool everyOther : {false, true}) {
    SCOPED_TRACE(everyOther ? "every other read on a worker fails" : "every read on a worker fails");
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    size_t readingOnWorkers = 0;
    bool callerHasRead = false;
    Moment workerReads, callerRefused;
    {
      ReadAhead reading(
          300, PathOf, [](const std::u16string& path) { return path == PathOf(0) ? 10000 : 1000; },
          [&](const std::u16string& path) {
            const size_t size = path == PathOf(0) ? 10000 : 1000;
            if (std::this_thread::get_id() != caller) {
              {
                const std::lock_guard lock(mutex);
                ++readingOnWorkers;
              }
              workerReads.Happen();
              callerRefused.Await();
              const std::lock_guard lock(mutex);
              --readingOnWorkers;
              if (everyOther && IndexOf(path) % 2 == 0) return std::string(size, 'x');
              throw std::runtime_error("Too many open files");
            }
            if (!std::exchange(callerHasRead, true)) workerReads.Await();
            const std::lock_guard lock(mutex);
            if (readingOnWorkers > 0) {
              callerRefused.Happen();
              throw std::runtime_error("Too many open files");
            }
            return std::string(size, 'x');
          },
          {8, 64, 2500, {}});
      for (size_t i = 0; i < 300; ++i) {
        const ReadAhead::File file = reading.TakeNext();
        ASSERT_EQ(file.path, PathOf(i));
        ASSERT_EQ(file.bytes.size(), i == 0 ? 10000u : 1000u);
      }
    }
    EXPECT_TRUE(callerRefused.Happened()) << "the caller's own read never met a worker's";
  }
}

// Running out of memory on the caller's own read while workers run: the workers' stacks and the bytes
// they read ahead take room the file may need, so the search goes on without them, as one thread
// would, and the read made again succeeds. The first file is larger than the window, so the caller
// reads it itself while the workers read ahead.
TEST(ReadAheadTest, OwnReadOutOfMemoryGoesOnWithoutTheWorkers) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> callerReads = 0;
  std::atomic<bool> retried = false;
  std::atomic<size_t> workerReadsAfterRetry = 0;
  {
    ReadAhead reading(
        300, PathOf, [](const std::u16string& path) { return path == PathOf(0) ? 10000 : 100; },
        [&](const std::u16string& path) {
          if (std::this_thread::get_id() != caller) {
            if (retried) ++workerReadsAfterRetry;
          } else if (++callerReads == 1) {
            throw std::bad_alloc();
          } else {
            retried = true;
          }
          return std::string(path.begin(), path.end());
        },
        {8, 64, 2500, {}});
    for (size_t i = 0; i < 300; ++i) {
      const ReadAhead::File file = reading.TakeNext();
      ASSERT_EQ(file.path, PathOf(i));
      ASSERT_EQ(file.bytes, BytesOf(i));
    }
  }
  EXPECT_TRUE(retried);
  EXPECT_EQ(workerReadsAfterRetry, 0u);
  // The first file twice, then every other one on the caller's thread.
  EXPECT_EQ(callerReads, 301);
}

}  // namespace
}  // namespace quillmere
