// The walk, with no listing threads, a few and the search's own, against the one-thread reference walk
// (ReferenceWalk.h), on random trees held in memory: links that loop and fan out, entries marked hidden
// and system, folders that vanish, listings that fail at the start or part-way, folders without access.
// Both must give the same file list, byte for byte, and the same outcome. Then the walk's failures and
// when its threads start.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AllocationProbe.h"
#include "Errors.h"
#include "Moment.h"
#include "ReferenceWalk.h"
#include "ThreadsOfProcess.h"
#include "WalkBothWays.h"
#include "WalkTree.h"

namespace quillmere {
namespace {

struct FakeEntry {
  std::u16string name;
  bool isDirectory = false;
  bool isLink = false;
  bool hiddenAndSystem = false;
  size_t target = 0;  // the directory a directory entry leads to
};

struct FakeDirectory {
  std::vector<FakeEntry> entries;  // in listing order
  enum class Kind { kListed, kEmptyOrDenied, kMissing, kFailsAtOpen, kFailsPartWay } kind = Kind::kListed;
};

// A tree in memory; paths are "R" and then names joined by the delimiter. Read only while walked, so
// any number of threads may list it.
class FakeTree final : public DirectoryLister {
 public:
  std::vector<FakeDirectory> directories{1};
  bool jitter = false;  // sleep a little in some listings, to mix the threads' order
  // The first that many listings take two milliseconds, far more than their entries allow and as
  // long as a device far away takes (a sleep under a millisecond returns at once under Wine). The
  // first are the walk's own: the threads start after them.
  struct SlowListings {
    std::atomic<int> left = 0;
    SlowListings() = default;
    SlowListings(SlowListings&& other) noexcept : left(other.left.load()) {}
    SlowListings& operator=(int count) {
      left = count;
      return *this;
    }
  } slowListings;

  ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                     DirectoryEntrySink& sink) override {
    EXPECT_EQ(prefix, directory + kPathDelimiter);
    if (jitter && std::hash<std::u16string>()(directory) % 3 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto found = Resolve(directory);
    if (slowListings.left.fetch_sub(1) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!found) return {ListingOutcome::kFailed, u"not found: " + directory};
    const FakeDirectory& listed = directories[*found];
    switch (listed.kind) {
      case FakeDirectory::Kind::kEmptyOrDenied:
        return {ListingOutcome::kContributesNothing, {}};
      case FakeDirectory::Kind::kMissing:
        return {ListingOutcome::kFailed, u"not found: " + directory};
      case FakeDirectory::Kind::kFailsAtOpen:
        return {ListingOutcome::kFailed, u"cannot open " + directory};
      default:
        break;
    }
    for (const char16_t* special : {u".", u".."}) sink.Take({special, true, false, false});
    for (size_t i = 0; i < listed.entries.size(); ++i) {
      if (listed.kind == FakeDirectory::Kind::kFailsPartWay && i == listed.entries.size() / 2) {
        return {ListingOutcome::kFailed, u"broke off in " + directory};
      }
      const FakeEntry& entry = listed.entries[i];
      sink.Take({entry.name, entry.isDirectory, entry.isLink, entry.hiddenAndSystem});
    }
    return {};
  }

  std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
    const auto found = Resolve(path);
    if (!found || directories[*found].kind == FakeDirectory::Kind::kMissing) return std::nullopt;
    return DirectoryIdentity{7, *found};
  }

 private:
  std::optional<size_t> Resolve(const std::u16string& path) const {
    if (path.substr(0, 1) != u"R") return std::nullopt;
    size_t at = 0;
    size_t start = 1;
    while (start < path.size()) {
      if (path[start] != kPathDelimiter || directories[at].kind == FakeDirectory::Kind::kMissing)
        return std::nullopt;
      const size_t end = std::min(path.find(kPathDelimiter, start + 1), path.size());
      const std::u16string name = path.substr(start + 1, end - start - 1);
      const FakeEntry* next = nullptr;
      for (const FakeEntry& entry : directories[at].entries) {
        if (entry.name == name && entry.isDirectory) next = &entry;
      }
      if (!next) return std::nullopt;
      at = next->target;
      start = end;
    }
    return at;
  }
};

struct Shape {
  size_t directories;
  double linkChance;
  double troubleChance;  // of a directory that vanishes, fails or cannot be read
};

// Entries come shuffled, not sorted; acqus comes in several spellings, other files sit beside it.
FakeTree RandomTree(std::mt19937& random, const Shape& shape) {
  FakeTree tree;
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<int> small(0, 3);
  const std::u16string acqusNames[] = {u"acqus",     u"ACQUS", u"AcQuS", u"acqu\u017F",
                                       u"acqus.bak", u"fid",   u"xacqus"};
  std::vector<size_t> open{0};  // directories that may still get entries
  size_t made = 1;
  while (made < shape.directories) {
    const size_t parent = open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random)];
    tree.directories.emplace_back();
    const size_t child = tree.directories.size() - 1;
    ++made;
    open.push_back(child);
    FakeEntry entry{u"d" + std::u16string(1, static_cast<char16_t>(u'z' - small(random))) +
                        static_cast<char16_t>(u'0' + child % 10) +
                        static_cast<char16_t>(u'a' + child / 10 % 26),
                    true, false, chance(random) < 0.05, child};
    tree.directories[parent].entries.push_back(entry);
  }
  for (size_t d = 0; d < tree.directories.size(); ++d) {
    auto& entries = tree.directories[d].entries;
    for (int f = small(random); f > 0; --f) {
      const auto& name =
          acqusNames[std::uniform_int_distribution<size_t>(0, std::size(acqusNames) - 1)(random)];
      entries.push_back({name, false, false, chance(random) < 0.1, 0});
    }
    if (chance(random) < shape.linkChance) {
      const size_t target = std::uniform_int_distribution<size_t>(0, tree.directories.size() - 1)(random);
      for (int l = 1 + small(random) % 2; l > 0; --l) {
        entries.push_back({u"link" + std::u16string(1, static_cast<char16_t>(u'0' + l)), true, true,
                           chance(random) < 0.05, target});
      }
    }
    std::shuffle(entries.begin(), entries.end(), random);
    // Files of one name once per folder, as a file system has them.
    std::vector<std::u16string> seen;
    std::erase_if(entries, [&](const FakeEntry& entry) {
      if (std::find(seen.begin(), seen.end(), entry.name) != seen.end()) return true;
      seen.push_back(entry.name);
      return false;
    });
    if (d > 0 && chance(random) < shape.troubleChance) {
      tree.directories[d].kind = static_cast<FakeDirectory::Kind>(1 + small(random));
    }
  }
  return tree;
}

// When the threads start listing: at once; after the walk's first eight listings, made slow, so that
// the directories already waiting are handed over mid-walk; never, in a fast tree.
constexpr WaitGauge::Clock::duration kStarts[] = {WaitGauge::Clock::duration::zero(),
                                                  std::chrono::nanoseconds(1), kSlowFileOperation};

// As many listing threads as the search has once they wait for a cold disk.
constexpr size_t kManyThreads = 16;

// Fewer under Wine, where every thread start costs a server round trip.
#ifdef _WIN32
constexpr int kRounds = 10;
#else
constexpr int kRounds = 40;
#endif

// Walks rounds random trees of each shape with every thread count and start; returns how many of the
// reference walks succeeded and failed.
std::pair<size_t, size_t> CompareOnRandomTrees(std::span<const Shape> shapes, int rounds, uint32_t seed) {
  std::mt19937 random(seed);
  size_t succeeded = 0, failed = 0;
  for (const Shape& shape : shapes) {
    for (int round = 0; round < rounds; ++round) {
      FakeTree tree = RandomTree(random, shape);
      tree.jitter = round % 4 == 0;
      const WalkResult reference = WalkOneThread(u"R", tree);
      // Every pairing of thread count and start comes round within three rounds. Every fourth round
      // the listings go on being slow, so that more threads join mid-walk.
      const size_t threadCounts[] = {0, 3, kManyThreads};
      const bool joining = round % 4 == 1;
      for (size_t k = 0; k < std::size(threadCounts); ++k) {
        const auto start = kStarts[(round + k) % std::size(kStarts)];
        tree.slowListings = joining ? 48 : start == kStarts[1] ? 8 : 0;
        SCOPED_TRACE(::testing::Message() << "shape " << &shape - shapes.data() << ", round " << round
                                          << ", threads " << threadCounts[k] << ", slow after "
                                          << start.count() << " ns" << (joining ? ", 4 joining" : ""));
        ExpectSameWalk(reference,
                       WalkTree(u"R", tree, threadCounts[k], start, {.whenFar = joining ? size_t{4} : 0}));
      }
      (reference.succeeded ? succeeded : failed) += 1;
    }
  }
  return {succeeded, failed};
}

TEST(WalkTreeTest, GivesTheOneThreadWalkOnRandomTrees) {
  const Shape shapes[] = {
      {200, 0.0, 0.0},   // plain trees
      {200, 0.15, 0.0},  // links: cycles, fan-out, second ways in
      {200, 0.0, 0.02},  // failures somewhere, the first in pre-order counts
      {300, 0.1, 0.01},  // both
      {5, 0.5, 0.2},     // tiny
  };
  const auto [succeeded, failed] = CompareOnRandomTrees(shapes, kRounds, 20261216);
  // The trees tell the cases apart: some walks fail, most succeed.
  EXPECT_GT(failed, size_t{kRounds / 4});
  EXPECT_GT(succeeded, size_t{kRounds * 5 / 2});
}

// Trees of more folders than the cache holds (4096), so that it fills, refuses folders and gives up
// queued ones for earlier ones while the workers' batches end mid-subtree.
TEST(WalkTreeTest, GivesTheOneThreadWalkOnTreesLargerThanTheCache) {
  const Shape shapes[] = {
      {7000, 0.0, 0.0},
      {7000, 0.01, 0.0003},
  };
  EXPECT_GT(CompareOnRandomTrees(shapes, 2, 20261217).first, 0u);
}

// Folders of many plain subfolders, more than the cache holds, as a lab's plates of samples: workers
// take the samples by the dozen, the cache fills with batches listed ahead and lets go of the last of
// them for the folders the walk comes to first, while other workers are still listing theirs.
TEST(WalkTreeTest, GivesTheOneThreadWalkOnWideTreesLargerThanTheCache) {
  const auto named = [](char16_t first, int number) {
    std::u16string name(1, first);
    for (const char digit : std::to_string(number)) name += static_cast<char16_t>(digit);
    return name;
  };
  FakeTree tree;
  tree.directories.resize(1);
  for (int p = 0; p < 6; ++p) {
    const size_t plate = tree.directories.size();
    tree.directories.emplace_back();
    tree.directories[0].entries.push_back({named(u'p', p), true, false, false, plate});
    for (int s = 0; s < 1500; ++s) {
      const size_t sample = tree.directories.size();
      tree.directories.emplace_back();
      tree.directories[sample].entries = {{u"acqus", false, false, false, 0}};
      tree.directories[plate].entries.push_back({named(u's', s), true, false, false, sample});
    }
  }
  const WalkResult reference = WalkOneThread(u"R", tree);
  ASSERT_EQ(reference.files.Size(), 9000u);
  for (int round = 0; round < kRounds / 5; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    tree.jitter = round % 2 == 0;
    ExpectSameWalk(reference, WalkTree(u"R", tree, kManyThreads, {}));
  }
}

TEST(WalkTreeTest, ReportsTheFailureThatComesFirstInPreOrder) {
  // R lists b, then a. The first failure in pre-order is R/b/x/y, part-way through its listing; R/a
  // fails at once, and the threads may well list it first.
  FakeTree tree;
  tree.directories.resize(5);
  tree.directories[0].entries = {{u"b", true, false, false, 1}, {u"a", true, false, false, 2}};
  tree.directories[1].entries = {{u"acqus", false, false, false, 0}, {u"x", true, false, false, 3}};
  tree.directories[2].kind = FakeDirectory::Kind::kFailsAtOpen;
  tree.directories[3].entries = {{u"y", true, false, false, 4}};
  tree.directories[4].kind = FakeDirectory::Kind::kFailsPartWay;
  tree.directories[4].entries = {{u"acqus", false, false, false, 0}, {u"fid", false, false, false, 0}};
  const std::u16string failed =
      std::u16string(u"R") + kPathDelimiter + u"b" + kPathDelimiter + u"x" + kPathDelimiter + u"y";
  for (const size_t threads : {size_t{0}, kManyThreads}) {
    for (const auto start : kStarts) {
      const WalkResult result = WalkTree(u"R", tree, threads, start);
      EXPECT_FALSE(result.succeeded);
      EXPECT_EQ(result.failedFolder, failed);
      EXPECT_EQ(result.reason, u"broke off in " + failed);
    }
  }
}

// An allocation that fails while a folder is listed, on whichever thread lists it, in the entries the
// listing yields: every walk fails naming that folder, and the process goes on. One that fails once
// the listing has returned fails the walk likewise on the walk's own thread; on a thread of the cache
// it fails only a request for the folders below, which are then listed by the walk itself: the walk
// either fails naming the folder (when it listed the folder itself) or gives the walk of one thread.
TEST(WalkTreeTest, AllocationFailureWhileListingNamesTheFolder) {
  class FailingLister final : public DirectoryLister {
   public:
    FailingLister(FakeTree& tree, std::u16string folder, bool afterListing)
        : tree_(tree), folder_(std::move(folder)), afterListing_(afterListing) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      // The walk's thread takes a while over R/a, so that a thread of the pool lists the next folder
      // once the threads have started.
      if (directory == u"R" + std::u16string(1, kPathDelimiter) + u"a")
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (directory != folder_) return tree_.List(directory, prefix, sink);
      if (!afterListing_) FailNextAllocationOnThisThread();
      ListingResult listing = tree_.List(directory, prefix, sink);
      if (afterListing_) FailNextAllocationOnThisThread();
      return listing;
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      return tree_.Identify(path);
    }

   private:
    FakeTree& tree_;
    const std::u16string folder_;
    const bool afterListing_;
  };
  // R/a, then R/bin-of-samples with folders and a file below it, which fails. The walk keeps its
  // buffers from folder to folder, so the second folder's name is longer than a short text holds:
  // taking its listing then allocates its prefix.
  FakeTree tree;
  tree.directories.resize(5);
  tree.directories[0].entries = {{u"a", true, false, false, 1}, {u"bin-of-samples", true, false, false, 2}};
  tree.directories[1].entries = {{u"acqus", false, false, false, 0}};
  tree.directories[2].entries = {
      {u"c", true, false, false, 3}, {u"d", true, false, false, 4}, {u"acqus", false, false, false, 0}};
  const std::u16string failing = std::u16string(u"R") + kPathDelimiter + u"bin-of-samples";
  for (const bool afterListing : {false, true}) {
    FailingLister lister(tree, failing, afterListing);
    const auto expectFailure = [&](const auto& walk) {
      try {
        walk();
        ADD_FAILURE() << "no failure";
      } catch (const EOutOfMemory& failure) {
        EXPECT_EQ(failure.Message(), u"Not enough memory to list the folder " + failing);
      }
    };
    SCOPED_TRACE(afterListing ? "after the listing" : "in the listing");
    if (!afterListing) expectFailure([&] { WalkOneThread(u"R", lister); });
    const WalkResult reference = WalkOneThread(u"R", tree);
    for (const size_t threads : {size_t{0}, size_t{1}, kManyThreads}) {
      for (const auto start : kStarts) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, slow after " << start.count() << " ns");
        if (!afterListing || threads == 0) {
          expectFailure([&] { WalkTree(u"R", lister, threads, start); });
          continue;
        }
        try {
          ExpectSameWalk(reference, WalkTree(u"R", lister, threads, start));
        } catch (const EOutOfMemory& failure) {
          EXPECT_EQ(failure.Message(), u"Not enough memory to list the folder " + failing);
        }
      }
    }
  }
}

// Allocations that fail on the cache's threads, wherever they fall there, only mean less listing
// ahead: the walk, whose own allocations succeed, gives the walk of one thread.
TEST(WalkTreeTest, AllocationFailuresOnTheThreadsOnlyMeanLessListingAhead) {
  std::mt19937 random(20261218);
  for (const unsigned every : {2u, 3u, 17u, 101u}) {
    for (const Shape& shape : {Shape{300, 0.0, 0.0}, Shape{300, 0.1, 0.01}, Shape{1000, 0.0, 0.0}}) {
      SCOPED_TRACE(::testing::Message() << "one allocation in " << every << " fails");
      FakeTree tree = RandomTree(random, shape);
      const WalkResult reference = WalkOneThread(u"R", tree);
      tree.jitter = true;
      tree.slowListings = 48;  // and so the threads that join list too
      WalkResult walk;
      {
        const FailingOtherThreads failing(every);
        walk = WalkTree(u"R", tree, kManyThreads, {}, {.whenFar = 4});
      }
      ExpectSameWalk(reference, walk);
    }
  }
}

// Every allocation on the cache's threads fails: a worker that takes a folder and cannot list it
// leaves it to the walk, and nothing it does between taking the folder and listing it may allocate
// (an allocation that failed there would end the program). The moment is set: the walk's own
// listings below R wait until a worker has taken a folder and failed.
TEST(WalkTreeTest, WorkersWhoseEveryAllocationFailsLeaveEveryFolderToTheWalk) {
  class Lister final : public DirectoryLister {
   public:
    Lister(FakeTree& tree, const FailingOtherThreads& failing) : tree_(tree), failing_(failing) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      if (directory != u"R" && !waited_) {
        waited_ = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (failing_.Failed() == 0 && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return tree_.List(directory, prefix, sink);
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      return tree_.Identify(path);
    }

   private:
    FakeTree& tree_;
    const FailingOtherThreads& failing_;
    bool waited_ = false;  // the walk's own thread alone lists here
  };
  std::mt19937 random(20261219);
  FakeTree tree = RandomTree(random, {300, 0.0, 0.0});
  ASSERT_GE(tree.directories[0].entries.size(), 2u);
  const WalkResult reference = WalkOneThread(u"R", tree);
  for (const size_t threads : {size_t{1}, kManyThreads}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    WalkResult walk;
    size_t failed;
    {
      const FailingOtherThreads failing(1);
      Lister lister(tree, failing);
      walk = WalkTree(u"R", lister, threads, {});
      failed = failing.Failed();
    }
    ExpectSameWalk(reference, walk);
    EXPECT_GT(failed, 0u) << "no worker took a folder";
  }
}

// A file system that has run out of descriptors while the cache's threads hold some: a listing fails
// with "Too many open files" whenever another one is open, or, for a third of the folders, whenever
// a worker makes it. The walk still gives the walk of one thread, whose listings never meet another.
TEST(WalkTreeTest, ListingsThatFailForWantOfWhatTheThreadsHoldOnlyMeanLessListingAhead) {
  class OneAtATime final : public DirectoryLister {
   public:
    explicit OneAtATime(FakeTree& tree) : tree_(tree) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      {
        const std::lock_guard lock(mutex_);
        if (open_ > 0) {
          ++refused_;
          return {ListingOutcome::kFailed, u"Too many open files"};
        }
        ++open_;
      }
      // Slow enough that the threads start: a whole millisecond, as Wine returns at once from less.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ListingResult listing = tree_.List(directory, prefix, sink);
      const std::lock_guard lock(mutex_);
      --open_;
      return listing;
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      return tree_.Identify(path);
    }
    size_t Refused() {
      const std::lock_guard lock(mutex_);
      return refused_;
    }

   private:
    FakeTree& tree_;
    std::mutex mutex_;
    size_t open_ = 0, refused_ = 0;
  };
  // Refuses a third of the folders to every thread but the walk's: failures both at the start of a
  // worker's batch and within it, where the walk finds them in the batch it takes.
  class RefusesOnWorkers final : public DirectoryLister {
   public:
    explicit RefusesOnWorkers(FakeTree& tree) : tree_(tree) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (std::this_thread::get_id() != walker_ && std::hash<std::u16string>()(directory) % 3 == 0) {
        ++refused_;
        return {ListingOutcome::kFailed, u"Too many open files"};
      }
      return tree_.List(directory, prefix, sink);
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      return tree_.Identify(path);
    }
    size_t Refused() const { return refused_; }

   private:
    FakeTree& tree_;
    const std::thread::id walker_ = std::this_thread::get_id();
    std::atomic<size_t> refused_ = 0;
  };
  std::mt19937 random(20261217);
  for (const Shape& shape : {Shape{300, 0.0, 0.0}, Shape{300, 0.1, 0.01}}) {
    FakeTree tree = RandomTree(random, shape);
    const WalkResult reference = WalkOneThread(u"R", tree);
    OneAtATime oneAtATime(tree);
    ExpectSameWalk(reference, WalkTree(u"R", oneAtATime, kManyThreads, {}));
    EXPECT_GT(oneAtATime.Refused(), 0u) << "no listing met another";
    RefusesOnWorkers refusing(tree);
    ExpectSameWalk(reference, WalkTree(u"R", refusing, kManyThreads, {}));
    EXPECT_GT(refusing.Refused(), 0u) << "no worker listed";
  }
}

// The walk's own listing that fails while a worker lists, for want of descriptors the worker holds, is
// made again once the workers have paused, and then succeeds. The moment is set, whatever the
// threads' speed: the workers are refused R/f, so the walk lists it itself; its first listing of it
// waits until a worker is inside the listing of R/g, which waits until the walk's has been refused.
TEST(WalkTreeTest, OwnListingThatFailsWhileAWorkerListsIsMadeAgain) {
  class Lister final : public DirectoryLister {
   public:
    explicit Lister(FakeTree& tree) : tree_(tree) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      const bool onWorker = std::this_thread::get_id() != walker_;
      if (directory == kF && onWorker) return {ListingOutcome::kFailed, u"Too many open files"};
      if (directory == kF) {
        if (!firstOwnDone_.exchange(true)) workerInG_.Await();
        if (inG_ > 0) {
          refused_.Happen();
          return {ListingOutcome::kFailed, u"Too many open files"};
        }
      }
      if (directory == kG && onWorker) {
        ++inG_;
        workerInG_.Happen();
        refused_.Await();
        --inG_;
      }
      return tree_.List(directory, prefix, sink);
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      return tree_.Identify(path);
    }
    const std::u16string kF = u"R" + std::u16string(1, kPathDelimiter) + u"f";
    const std::u16string kG = u"R" + std::u16string(1, kPathDelimiter) + u"g";
    Moment refused_;

   private:
    FakeTree& tree_;
    const std::thread::id walker_ = std::this_thread::get_id();
    std::atomic<bool> firstOwnDone_ = false;
    std::atomic<int> inG_ = 0;
    Moment workerInG_;
  };
  FakeTree tree;
  tree.directories.resize(3);
  tree.directories[0].entries = {{u"f", true, false, false, 1}, {u"g", true, false, false, 2}};
  tree.directories[1].entries = {{u"acqus", false, false, false, 0}};
  tree.directories[2].entries = {{u"acqus", false, false, false, 0}};
  const WalkResult reference = WalkOneThread(u"R", tree);
  ASSERT_EQ(reference.files.Size(), 2u);
  for (const size_t threads : {size_t{1}, kManyThreads}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Lister lister(tree);
    ExpectSameWalk(reference, WalkTree(u"R", lister, threads, {}));
    EXPECT_TRUE(lister.refused_.Happened()) << "the walk's own listing never met the worker's";
  }
}

// Folders below a link inside a worker's batch are listed ahead too, though the worker that made the
// batch skipped the link. R lists a0, then b; b lists p0 to p4, big (a link), p5 to p9. The moment is
// set in the walk that tells identities (the first ends at the link): R/a0 is listed only once a
// worker lists R/b, so the walk takes b's listings as a worker's batch; the walk's own first listing
// below big waits until a worker lists a folder there.
TEST(WalkTreeTest, FoldersBelowALinkInAWorkersBatchAreListedAhead) {
  class Lister final : public DirectoryLister {
   public:
    explicit Lister(FakeTree& tree) : tree_(tree) {}
    ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                       DirectoryEntrySink& sink) override {
      const bool onWorker = std::this_thread::get_id() != walker_;
      const std::u16string d(1, kPathDelimiter);
      if (!identifying_) return tree_.List(directory, prefix, sink);
      if (directory == u"R" + d + u"a0") workerListsB_.Await();
      if (directory == u"R" + d + u"b" && onWorker) workerListsB_.Happen();
      if (directory.starts_with(u"R" + d + u"b" + d + u"big" + d)) {
        if (onWorker) {
          WorkerBelowTheLink.Happen();
        } else if (!waitedBelowTheLink_.exchange(true)) {
          WorkerBelowTheLink.Await();
        }
      }
      return tree_.List(directory, prefix, sink);
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
      identifying_ = true;  // before every listing of the second walk
      return tree_.Identify(path);
    }
    Moment WorkerBelowTheLink;

   private:
    FakeTree& tree_;
    const std::thread::id walker_ = std::this_thread::get_id();
    Moment workerListsB_;
    std::atomic<bool> waitedBelowTheLink_ = false;
    std::atomic<bool> identifying_ = false;
  };
  FakeTree tree;
  tree.directories.resize(3);
  tree.directories[0].entries = {{u"a0", true, false, false, 1}, {u"b", true, false, false, 2}};
  tree.directories[1].entries = {{u"acqus", false, false, false, 0}};
  const auto addFolder = [&](size_t parent, std::u16string name, bool isLink = false) {
    tree.directories.emplace_back();
    const size_t folder = tree.directories.size() - 1;
    tree.directories[folder].entries = {{u"acqus", false, false, false, 0}};
    tree.directories[parent].entries.push_back({std::move(name), true, isLink, false, folder});
    return folder;
  };
  for (char16_t p = u'0'; p < u'5'; ++p) addFolder(2, std::u16string(u"p") + p);
  const size_t big = addFolder(2, u"big", true);  // reached only through the link
  for (char16_t p = u'5'; p <= u'9'; ++p) addFolder(2, std::u16string(u"p") + p);
  for (char16_t x = u'0'; x <= u'9'; ++x) addFolder(addFolder(big, std::u16string(u"x") + x), u"y");
  const WalkResult reference = WalkOneThread(u"R", tree);
  ASSERT_EQ(reference.files.Size(), 32u);
  for (const size_t threads : {size_t{2}, kManyThreads}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    Lister lister(tree);
    ExpectSameWalk(reference, WalkTree(u"R", lister, threads, {}));
    ASSERT_TRUE(lister.WorkerBelowTheLink.Happened()) << "no worker listed below the link";
  }
}

// Which threads list a tree of 300 directories: only the walk's own while listings are fast; the
// pool's too once they wait, and the threads that join once the pool's listings wait as well, those
// for a cold disk and those for a device far away alike.
TEST(WalkTreeTest, ThreadsListOnlyOnceListingsWait) {
  class ThreadRecorder final : public DirectoryLister {
   public:
    explicit ThreadRecorder(std::chrono::milliseconds sleep) : sleep_(sleep) {}
    ListingResult List(const std::u16string& directory, const std::u16string&,
                       DirectoryEntrySink& sink) override {
      std::this_thread::sleep_for(sleep_);
      {
        const std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != walker_) pool_.insert(std::this_thread::get_id());
        // In one listing of sixteen: that one's time cannot start the threads (WaitGauge.h).
        if (++listings_ % 16 == 0) mostThreads_ = std::max(mostThreads_, ThreadsOfProcess());
      }
      if (directory.size() == 1) {
        for (int i = 0; i < 299; ++i)
          sink.Take({u"d" + std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(i / 10, u'+'), true,
                     false, false});
      }
      return {};
    }
    std::optional<DirectoryIdentity> Identify(const std::u16string&) override { return std::nullopt; }
    size_t PoolThreads() {
      const std::lock_guard lock(mutex_);
      return pool_.size();
    }
    size_t MostThreads() {
      const std::lock_guard lock(mutex_);
      return mostThreads_;
    }

   private:
    const std::chrono::milliseconds sleep_;
    const std::thread::id walker_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::set<std::thread::id> pool_;  // the threads other than the walk's that listed
    size_t listings_ = 0;
    size_t mostThreads_ = 0;  // of the process, while a listing was made
  };
  // Slow: a whole millisecond, as under Wine a shorter sleep returns at once; beyond the millisecond
  // that tells a device far away.
  ThreadRecorder fast(std::chrono::milliseconds(0)), slow(std::chrono::milliseconds(1)),
      joinedWhenSlow(std::chrono::milliseconds(1)), joinedWhenFar(std::chrono::milliseconds(2));
  const size_t threadsBefore = ThreadsOfProcess();
  WalkTree(u"R", fast, kManyThreads, std::chrono::microseconds(100));
  WalkTree(u"R", slow, kManyThreads, std::chrono::microseconds(100));
  WalkTree(u"R", joinedWhenSlow, 2, std::chrono::microseconds(100), {.whenSlow = 6});
  WalkTree(u"R", joinedWhenFar, 2, std::chrono::microseconds(100), {.whenFar = 6});
  EXPECT_EQ(fast.PoolThreads(), 0u);
  // Not even made, where the system tells the process's threads.
  if (threadsBefore > 0) {
    EXPECT_EQ(fast.MostThreads(), threadsBefore);
  }
  EXPECT_GT(slow.PoolThreads(), 0u);
  EXPECT_GT(joinedWhenSlow.PoolThreads(), 2u) << "no thread joined the two";
  EXPECT_GT(joinedWhenFar.PoolThreads(), 2u) << "no thread joined the two";
}

}  // namespace
}  // namespace quillmere
