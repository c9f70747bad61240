// Matching ahead of the search: the verdicts the listing threads make of the files they find, what
// they hold at once, and how the search takes them at each file's turn. Where a test needs a worker to
// have listed a folder, it sets that moment (AwaitsWorker below) rather than hoping for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "AllocationProbe.h"
#include "AnsiCodePage.h"
#include "CollectedRows.h"
#include "DirectoryLister.h"
#include "MatchAhead.h"
#include "Moment.h"
#include "ReadSeam.h"
#include "SearchWith.h"
#include "SampleAcqus.h"
#include "TempTree.h"
#include "WalkTree.h"

namespace quillmere {
namespace {

std::string Padded(std::string text, size_t size) {
  while (text.size() < size) text += "##$X= 0123456789\r\n";
  return text;
}

TEST(MatchAheadTest, VerdictOrNoneForEachKindOfFile) {
  const TempTree tree;
  struct Case {
    const char* what;
    std::string bytes;  // none: no file at all
    Verdict verdict;
    bool exists = true;
  };
  const Case cases[] = {
      {"a hit", kSpectrum, Verdict::kHit},
      {"a miss", "##$CMT1= <Listeria>\r\n##$POLARI= 0\r\n", Verdict::kMiss},
      {"a hit larger than the usual room", Padded(kSpectrum, 200 << 10), Verdict::kHit},
      {"larger than is read ahead", Padded(kSpectrum, (1 << 20) + 1), Verdict::kNone},
      {"not valid UTF-8 after its mark", "\xEF\xBB\xBF\xC3", Verdict::kNone},
      {"a hit whose polarity is no number", "##$CMT1= <subtilis>\r\n##$POLARI= p\r\n", Verdict::kNone},
      // 600,000 characters of comments take more than the megabyte kept for the hits' values.
      {"a hit with more values than are kept", "##$CMT1= <subtilis " + std::string(600000, 'x') + ">\r\n",
       Verdict::kNone},
      {"missing", "", Verdict::kNone, false},
  };
  AheadMatcher matcher(u"SUBTILIS", SystemAnsiCodePage());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string path = c.exists ? tree.Write(u"f", c.bytes) : tree.Path(u"gone");
    const FileVerdict verdict = matcher.Match(path);
    EXPECT_EQ(verdict.verdict, c.verdict);
    EXPECT_EQ(verdict.values != nullptr, c.verdict == Verdict::kHit);
    if (verdict.values && c.bytes == kSpectrum) {
      EXPECT_EQ(*verdict.values, (HitValues{u"Bacillus Subtilis | Plate 7", u"2019-05-14", u"positive"}));
    }
  }
}

// A file larger than is read ahead is not read at all: its size is told first.
TEST(MatchAheadTest, FileLargerThanIsReadAheadIsNotRead) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", kSpectrum);
  std::filesystem::resize_file(TempTree::Native(path), 16 << 20);
  AheadMatcher matcher(u"subtilis", SystemAnsiCodePage());
  const AllocationPeak peak;
  EXPECT_EQ(matcher.Match(path).verdict, Verdict::kNone);
  EXPECT_LT(peak.Bytes(), size_t{1} << 20);
}

#ifndef _WIN32
TEST(MatchAheadTest, FifoGetsNoVerdict) {
  const TempTree tree;
  tree.MakeFolder(u"d");
  const std::u16string fifo = tree.Path(u"d/acqus");
  ASSERT_EQ(::mkfifo(TempTree::Native(fifo).c_str(), 0600), 0);
  AheadMatcher matcher(u"x", SystemAnsiCodePage());
  EXPECT_EQ(matcher.Match(fifo).verdict, Verdict::kNone);
}
#endif

// Reads that wait inside the system's read until released, counting how many are in at once.
struct HeldReads {
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline int in = 0, most = 0;
  static inline bool released = false;
#ifdef _WIN32
  static BOOL WINAPI Read(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
    Enter();
    return ::ReadFile(file, buffer, size, got, overlapped);
  }
#else
  static ssize_t Read(int file, void* buffer, size_t size) {
    Enter();
    return ::read(file, buffer, size);
  }
#endif
  static void Enter() {
    std::unique_lock lock(mutex);
    most = std::max(most, ++in);
    changed.notify_all();
    changed.wait_for(lock, std::chrono::minutes(1), [] { return released; });
    --in;
  }
};

// Eight threads match files of 900 KB each at once: only as many as fit in the bytes read ahead at once
// (4 MB) read; the others get no verdict rather than waiting or reading anyway. The moment is set: the
// reads wait until every match has either returned or is inside its read.
TEST(MatchAheadTest, BytesReadAtOnceStayWithinTheBound) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", Padded(kSpectrum, 900 << 10));
  AheadMatcher matcher(u"subtilis", SystemAnsiCodePage());
  HeldReads::in = HeldReads::most = 0;
  HeldReads::released = false;
  SetReadForTesting(&HeldReads::Read);
  std::atomic<int> returned = 0, hits = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      const bool hit = matcher.Match(path).verdict == Verdict::kHit;
      hits += hit;
      ++returned;
      HeldReads::changed.notify_all();
    });
  }
  {
    std::unique_lock lock(HeldReads::mutex);
    HeldReads::changed.wait_for(lock, std::chrono::minutes(1), [&] { return returned + HeldReads::in == 8; });
    HeldReads::released = true;
  }
  HeldReads::changed.notify_all();
  for (std::thread& thread : threads) thread.join();
  SetReadForTesting(nullptr);
  EXPECT_GE(HeldReads::most, 1);
  EXPECT_LE(HeldReads::most, 4);
  EXPECT_EQ(hits, HeldReads::most);
}

// R with a spectrum of its own, listed by the search's own thread (the walk lists the start directory
// before it hands any folder to the threads); R/a and R/b, each with a spectrum and a subfolder with
// another.
struct TwoFolders {
  TempTree tree;
  std::u16string root = tree.Write(u"acqus", "##$CMT1= <gamma>\r\n##$POLARI= 1\r\n");
  std::u16string a = tree.Write(u"a/acqus", "##$CMT1= <alpha one>\r\n##$POLARI= 1\r\n");
  std::u16string a2 = tree.Write(u"a/x/acqus", "##$CMT1= <beta two>\r\n##$POLARI= 1\r\n");
  std::u16string b = tree.Write(u"b/acqus", "##$CMT1= <alpha three>\r\n##$POLARI= 0\r\n");
  std::u16string b2 = tree.Write(u"b/x/acqus", "##$CMT1= <beta four>\r\n##$POLARI= 0\r\n");
};

// Lists as the system does, and sets the moment R's second folder (in the system's listing order,
// which the walk follows) is listed: the listing of the first, on whichever thread, waits until a
// worker has listed the second, so that the second's files are always matched ahead. With
// onlyOnceIdentifying, only in a walk that started again at a link (and so tells identities): the
// first walk may end at the link while a worker lists the first folder.
class AwaitsWorker final : public DirectoryLister {
 public:
  explicit AwaitsWorker(const TwoFolders& fixture, bool onlyOnceIdentifying = false)
      : fixture_(fixture), onlyOnceIdentifying_(onlyOnceIdentifying) {}
  ListingResult List(const std::u16string& directory, const std::u16string& prefix,
                     DirectoryEntrySink& sink) override {
    if (directory == fixture_.tree.Root()) {
      class Noting final : public DirectoryEntrySink {
       public:
        Noting(DirectoryEntrySink& sink, std::atomic<bool>& aFirst) : sink_(sink), aFirst_(aFirst) {}
        void Take(const DirectoryEntry& entry) override {
          if (!seen_ && (entry.name == u"a" || entry.name == u"b")) {
            aFirst_ = entry.name == u"a";
            seen_ = true;
          }
          sink_.Take(entry);
        }

       private:
        DirectoryEntrySink& sink_;
        std::atomic<bool>& aFirst_;
        bool seen_ = false;
      } noting(sink, aFirst_);
      return SystemLister().List(directory, prefix, noting);
    }
    if (onlyOnceIdentifying_ && !identifying_) return SystemLister().List(directory, prefix, sink);
    Moment& workerListedSecond = moments_[identifying_ ? 1 : 0];
    const std::u16string first = fixture_.tree.Path(aFirst_ ? u"a" : u"b");
    const std::u16string second = fixture_.tree.Path(aFirst_ ? u"b" : u"a");
    if (directory == first) workerListedSecond.Await();
    ListingResult listing = SystemLister().List(directory, prefix, sink);
    if (directory == second && std::this_thread::get_id() != search_) workerListedSecond.Happen();
    return listing;
  }
  std::optional<DirectoryIdentity> Identify(const std::u16string& path) override {
    identifying_ = true;
    return SystemLister().Identify(path);
  }
  // In the walk's last pass.
  bool WorkerListedSecond() { return moments_[identifying_ ? 1 : 0].Happened(); }
  // Set once R is listed.
  bool AFirst() const { return aFirst_; }

 private:
  const TwoFolders& fixture_;
  const bool onlyOnceIdentifying_;
  const std::thread::id search_ = std::this_thread::get_id();
  std::atomic<bool> aFirst_ = true;
  std::atomic<bool> identifying_ = false;
  Moment moments_[2];
};

TEST(MatchAheadTest, WalkGivesEachFileOfItsListItsVerdictOrNone) {
  const TwoFolders fixture;
  AwaitsWorker lister(fixture);
  AheadMatcher matcher(u"ALPHA", SystemAnsiCodePage());
  AheadOfWalk ahead{matcher, {}};
  const WalkResult walk = WalkTree(fixture.tree.Root(), lister, 4, {}, {}, &ahead);
  ASSERT_TRUE(walk.succeeded);
  ASSERT_TRUE(lister.WorkerListedSecond());
  struct Expected {
    std::u16string path;
    Verdict verdict;
    const char16_t* comments;
    const char16_t* polarity;
  };
  const Expected a[] = {{fixture.a, Verdict::kHit, u"alpha one", u"positive"},
                        {fixture.a2, Verdict::kMiss, nullptr, nullptr}};
  const Expected b[] = {{fixture.b, Verdict::kHit, u"alpha three", u"negative"},
                        {fixture.b2, Verdict::kMiss, nullptr, nullptr}};
  std::vector<Expected> order{{fixture.root, Verdict::kNone, nullptr, nullptr}};
  order.insert(order.end(), std::begin(lister.AFirst() ? a : b), std::end(lister.AFirst() ? a : b));
  order.insert(order.end(), std::begin(lister.AFirst() ? b : a), std::end(lister.AFirst() ? b : a));
  ASSERT_EQ(walk.files.Size(), 5u);
  ASSERT_EQ(ahead.verdicts.Size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(walk.files.Path(i), order[i].path);
    const FileVerdicts::Turn turn = ahead.verdicts.Next();
    // The second folder's files were matched by a worker; the start directory's file was listed on
    // the walk's own thread, which leaves it without, and the first folder's may have been.
    if (i == 0) {
      ASSERT_EQ(turn.verdict, Verdict::kNone);
    }
    if (i >= 3) {
      ASSERT_NE(turn.verdict, Verdict::kNone);
    }
    if (turn.verdict == Verdict::kNone) continue;
    EXPECT_EQ(turn.verdict, order[i].verdict);
    ASSERT_EQ(turn.values != nullptr, order[i].verdict == Verdict::kHit);
    if (turn.values) {
      EXPECT_EQ((*turn.values)[0], order[i].comments);
      EXPECT_EQ((*turn.values)[2], order[i].polarity);
    }
  }
}

#ifndef _WIN32
// A link makes the walk start again, telling identities: the verdicts of the first pass go with it,
// and each file of the list still gets its own. R/l leads to R/a, walked before, so it adds nothing.
TEST(MatchAheadTest, WalkThatStartsAgainAtALinkKeepsEachFilesOwnVerdict) {
  const TwoFolders fixture;
  std::filesystem::create_directory_symlink(TempTree::Native(fixture.tree.Path(u"a")),
                                            TempTree::Native(fixture.tree.Path(u"l")));
  AwaitsWorker lister(fixture, true);
  AheadMatcher matcher(u"alpha", SystemAnsiCodePage());
  AheadOfWalk ahead{matcher, {}};
  const WalkResult walk = WalkTree(fixture.tree.Root(), lister, 4, {}, {}, &ahead);
  ASSERT_TRUE(walk.succeeded);
  ASSERT_TRUE(lister.WorkerListedSecond());
  // Through R/l too when the system lists l before a.
  ASSERT_GE(walk.files.Size(), 5u);
  ASSERT_EQ(ahead.verdicts.Size(), walk.files.Size());
  size_t known = 0;
  for (size_t i = 0; i < walk.files.Size(); ++i) {
    SCOPED_TRACE(i);
    const std::u16string path = walk.files.Path(i);
    const bool hit = path == fixture.a || path == fixture.b || path == fixture.tree.Path(u"l/acqus");
    const FileVerdicts::Turn turn = ahead.verdicts.Next();
    if (turn.verdict == Verdict::kNone) continue;
    ++known;
    EXPECT_EQ(turn.verdict, hit ? Verdict::kHit : Verdict::kMiss);
  }
  EXPECT_GE(known, 2u) << "the second folder's files had no verdicts";
}
#endif

// The search's pumps and asks, recorded; the fourth pump, the third file's, may remove a file.
struct Recorder {
  std::u16string answer;
  std::function<std::u16string()> removeAtFourthPump = {};
  std::vector<std::string> calls = {};
  Pump Pumper() {
    return [this] {
      calls.push_back("pump");
      if (std::count(calls.begin(), calls.end(), "pump") == 4 && removeAtFourthPump)
        std::filesystem::remove(TempTree::Native(removeAtFourthPump()));
    };
  }
  SearchTextSource Source() {
    return [this] {
      calls.push_back("ask");
      return answer;
    };
  }
};

std::vector<std::u16string> Filenames(const CollectedRows& rows) {
  std::vector<std::u16string> paths;
  for (const CollectedRow& row : rows.Rows()) paths.push_back(row.Filename);
  return paths;
}

const std::vector<std::string> kFiveTurns = {"pump", "pump", "ask", "pump", "ask", "pump",
                                             "ask",  "pump", "ask", "pump", "ask"};

// The second folder's spectrum, the fourth file, is removed at the third file's pump, before its own
// turn: listed all the same, from what was read ahead, as the search text is still the one it was
// matched with.
TEST(MatchAheadTest, SearchTakesTheVerdictWhileTheTextIsTheOneItWasMadeWith) {
  const TwoFolders fixture;
  AwaitsWorker lister(fixture);
  Recorder recorder{u"alpha", [&] { return lister.AFirst() ? fixture.b : fixture.a; }};
  CollectedRows rows;
  SearchSpectraWith({lister, 4, {}, {}}, fixture.tree.Root(), u"alpha", recorder.Source(), recorder.Pumper(),
                    rows);
  const bool aFirst = lister.AFirst();
  EXPECT_EQ(Filenames(rows), aFirst ? (std::vector<std::u16string>{fixture.a, fixture.b})
                                    : (std::vector<std::u16string>{fixture.b, fixture.a}));
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows()[1].Comments, aFirst ? u"alpha three" : u"alpha one");
  EXPECT_EQ(rows.Rows()[1].Polarity, aFirst ? u"negative" : u"positive");
  EXPECT_EQ(recorder.calls, kFiveTurns);
}

// The text asked for at every turn is not the one at the start: every file is matched anew.
TEST(MatchAheadTest, SearchMatchesAnewOnceTheTextHasChanged) {
  const TwoFolders fixture;
  AwaitsWorker lister(fixture);
  Recorder recorder{u"beta"};
  CollectedRows rows;
  SearchSpectraWith({lister, 4, {}, {}}, fixture.tree.Root(), u"alpha", recorder.Source(), recorder.Pumper(),
                    rows);
  const bool aFirst = lister.AFirst();
  EXPECT_EQ(Filenames(rows), aFirst ? (std::vector<std::u16string>{fixture.a2, fixture.b2})
                                    : (std::vector<std::u16string>{fixture.b2, fixture.a2}));
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows()[1].Comments, aFirst ? u"beta four" : u"beta two");
  EXPECT_EQ(recorder.calls, kFiveTurns);
}

}  // namespace
}  // namespace quillmere
