// SearchSpectra end to end over small trees: pumps, the search text source, rows, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "AllocationProbe.h"
#include "CollectedRows.h"
#include "Errors.h"
#include "Search.h"
#include "SearchWith.h"
#include "SampleAcqus.h"
#include "TempTree.h"
#include "Walk.h"
#ifdef _WIN32
#include "UniqueAny.h"
#endif

namespace quillmere {
namespace {

// Records what the search asked for, in order: "pump" and "ask". With files set, each pump after the
// first removes the next of them: the file that pump should follow the load of, so a load after its
// pump fails.
struct Probe {
  std::vector<std::string> calls;
  std::vector<std::u16string> answers;  // the search texts, one per ask; the last one repeats
  std::vector<std::u16string> files = {};

  // The search text as it stands when the search starts: the first answer.
  const std::u16string& AtStart() const { return answers.front(); }
  SearchTextSource Source() {
    return [this] {
      calls.push_back("ask");
      const size_t asked = static_cast<size_t>(std::count(calls.begin(), calls.end(), "ask"));
      return answers[std::min(asked, answers.size()) - 1];
    };
  }
  Pump Pumper() {
    return [this] {
      const size_t pumped = static_cast<size_t>(std::count(calls.begin(), calls.end(), "pump"));
      if (pumped >= 1 && pumped <= files.size()) std::filesystem::remove(TempTree::Native(files[pumped - 1]));
      calls.push_back("pump");
    };
  }
};

// Five spectra one below the other, so the walk's order is fixed: d1/acqus, d1/d2/acqus, ...
std::vector<std::u16string> WriteChain(const TempTree& tree, const std::vector<std::string>& contents) {
  std::vector<std::u16string> paths;
  std::u16string folder;
  for (size_t i = 0; i < contents.size(); ++i) {
    folder += u"d" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"/";
    paths.push_back(tree.Write(folder + u"acqus", contents[i]));
  }
  return paths;
}

// Makes the file at path impossible to open for the whole life of the object: natively a link to
// nothing, on Windows a handle that holds the file open for writing.
class Unopenable {
 public:
#ifdef _WIN32
  explicit Unopenable(const std::u16string& path)
      : writer_(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_TRUE(writer_);
  }

 private:
  UniqueKernelHandle writer_;
#else
  explicit Unopenable(const std::u16string& path) {
    const std::filesystem::path file = TempTree::Native(path);
    std::filesystem::remove(file);
    std::filesystem::create_symlink(file.parent_path() / "nowhere", file);
  }
#endif
};

TEST(SpectrumSearchTest, EmptyStartDirectoryDoesNothing) {
  Probe probe{{}, {u"x"}};
  CollectedRows rows;
  SearchSpectra(u"", probe.AtStart(), probe.Source(), probe.Pumper(), rows);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_TRUE(rows.Rows().empty());
}

TEST(SpectrumSearchTest, HitGetsPathAndValuesFromTheTextAsLoaded) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"plate/A1/1/1SLin/acqus", kSpectrum);
  tree.Write(u"plate/A2/1/1SLin/acqus", "##$CMT1= <other>\r\n##$POLARI= 0\r\n");
  CollectedRows rows;
  SearchSpectra(tree.Root(), u"SUBTILIS", [] { return u"SUBTILIS"; }, {}, rows);

  ASSERT_EQ(rows.Rows().size(), 1u);
  const CollectedRow& row = rows.Rows()[0];
  EXPECT_EQ(row.Filename, path);
  EXPECT_EQ(row.Comments, u"Bacillus Subtilis | Plate 7");
  EXPECT_EQ(row.AcquDate, u"2019-05-14");
  EXPECT_EQ(row.Polarity, u"positive");
}

TEST(SpectrumSearchTest, PumpsOnceBeforeTheWalkThenOncePerFileBeforeAsking) {
  const TempTree tree;
  const auto paths = WriteChain(tree, {kSpectrum, kSpectrum, kSpectrum});
  // The search field changes while the search runs: the new text applies from the next file on.
  Probe probe{{}, {u"subtilis", u"no such text", u"plate 7"}, paths};
  CollectedRows rows;
  // On the search's thread alone: a file matched ahead with another text is loaded after its pump.
  SearchSpectraWith({SystemLister(), 0, {}, {}}, tree.Root(), probe.AtStart(), probe.Source(), probe.Pumper(),
                    rows);

  EXPECT_EQ(probe.calls, (std::vector<std::string>{"pump", "pump", "ask", "pump", "ask", "pump", "ask"}));
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows()[0].Filename, tree.Path(u"d1/acqus"));
  EXPECT_EQ(rows.Rows()[1].Filename, tree.Path(u"d1/d2/d3/acqus"));
}

TEST(SpectrumSearchTest, EmptySearchTextMatchesNothingButStillLoadsEveryFile) {
  const TempTree tree;
  WriteChain(tree, {kSpectrum, "\xEF\xBB\xBF\xFF"});
  CollectedRows rows;
  EXPECT_THROW(SearchSpectra(tree.Root(), u"", [] { return u""; }, {}, rows),
               EEncodingError);
  EXPECT_TRUE(rows.Rows().empty());
}

TEST(SpectrumSearchTest, LoadFailureEndsTheSearchKeepingEarlierRows) {
  const TempTree tree;
  const auto paths =
      WriteChain(tree, {kSpectrum, "##$POLARI= 0\r\n", "\xEF\xBB\xBF\xC3", kSpectrum, kSpectrum});
  Probe probe{{}, {u"subtilis"}};
  CollectedRows rows;
  try {
    SearchSpectra(tree.Root(), probe.AtStart(), probe.Source(), probe.Pumper(), rows);
    FAIL() << "no failure";
  } catch (const EEncodingError& failure) {
    EXPECT_EQ(failure.Message(),
              u"Keine Zuordnung für Unicode-Zeichen in der Multibyte-Zielcodeseite vorhanden");
    EXPECT_EQ(failure.File(), paths[2]);
  }

  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Filename, paths[0]);
  // The fourth and fifth files were never reached, and the failing load came before its pump.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"pump", "pump", "ask", "pump", "ask"}));
}

// The third file's open fails, ahead on a listing thread and at its turn; the search still ends exactly
// there, with the rows of the files before it.
TEST(SpectrumSearchTest, OpenFailureEndsTheSearchAtItsFileWhateverWasReadAhead) {
  const TempTree tree;
  const auto paths = WriteChain(tree, {kSpectrum, kSpectrum, kSpectrum, kSpectrum, kSpectrum});
  const Unopenable third(paths[2]);
  Probe probe{{}, {u"subtilis"}};
  CollectedRows rows;
  try {
    SearchSpectra(tree.Root(), probe.AtStart(), probe.Source(), probe.Pumper(), rows);
    FAIL() << "no failure";
  } catch (const EFOpenError& failure) {
    const std::u16string prefix = u"Datei " + paths[2] + u" kann nicht geöffnet werden. ";
    EXPECT_EQ(failure.Message().substr(0, prefix.size()), prefix);
  }
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows()[0].Filename, paths[0]);
  EXPECT_EQ(rows.Rows()[1].Filename, paths[1]);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"pump", "pump", "ask", "pump", "ask"}));
}

// Many files, with hits spread among them, matched ahead wherever a thread listed their folders: the
// rows, their order and the pumps are those of reading the files one after the other.
TEST(SpectrumSearchTest, ManyFilesGiveTheRowsAndPumpsOfTheFileOrder) {
  const TempTree tree;
  for (int i = 0; i < 300; ++i) {
    const std::string number = std::to_string(i);
    tree.Write(u"plate/" + std::u16string(number.begin(), number.end()) + u"/acqus",
               "##$CMT1= <spectrum " + number + ">\r\n##$CMT2= <" + (i % 7 == 3 ? "Staphylococcus" : "") +
                   ">\r\n##$POLARI= 1\r\n");
  }
  const WalkResult walk = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(walk.succeeded);
  ASSERT_EQ(walk.files.Size(), 300u);
  std::vector<std::u16string> expected;
  for (size_t i = 0; i < walk.files.Size(); ++i) {
    const std::u16string path = walk.files.Path(i);
    const std::u16string folder = path.substr(0, path.size() - std::u16string(u"/acqus").size());
    const std::u16string number = folder.substr(folder.find_last_of(u"/\\") + 1);
    if (std::stoi(std::string(number.begin(), number.end())) % 7 == 3) expected.push_back(path);
  }
  ASSERT_EQ(expected.size(), 43u);

  Probe probe{{}, {u"STAPHYLOCOCCUS"}};
  CollectedRows rows;
  SearchSpectra(tree.Root(), probe.AtStart(), probe.Source(), probe.Pumper(), rows);
  std::vector<std::u16string> listed;
  for (const CollectedRow& row : rows.Rows()) listed.push_back(row.Filename);
  EXPECT_EQ(listed, expected);
  std::vector<std::string> calls{"pump"};
  for (int i = 0; i < 300; ++i) calls.insert(calls.end(), {"pump", "ask"});
  EXPECT_EQ(probe.calls, calls);
}

TEST(SpectrumSearchTest, PolarityFailureLeavesTheRowWithoutPolarity) {
  const TempTree tree;
  const auto paths =
      WriteChain(tree, {"##$CMT1= <a>\r\n##$AQ_DATE= <2020-01-01>\r\n##$POLARI= p\r\n", kSpectrum});
  CollectedRows rows;
  try {
    SearchSpectra(tree.Root(), u"##$", [] { return u"##$"; }, {}, rows);
    FAIL() << "no failure";
  } catch (const EConvertError& failure) {
    EXPECT_EQ(failure.Message(), u"'p' ist kein gültiger Integerwert");
    EXPECT_EQ(failure.File(), paths[0]);
  }
  ASSERT_EQ(rows.Rows().size(), 1u);
  const CollectedRow& row = rows.Rows()[0];
  EXPECT_EQ(row.Filename, paths[0]);
  EXPECT_EQ(row.Comments, u"a");
  EXPECT_EQ(row.AcquDate, u"2020-01-01");
  EXPECT_FALSE(row.Polarity.has_value());
}

TEST(SpectrumSearchTest, MissingValuesAreEmptyTextsNotLackingOnes) {
  const TempTree tree;
  tree.Write(u"acqus", "##TITLE= nothing else\r\n");
  CollectedRows rows;
  SearchSpectra(tree.Root(), u"title", [] { return u"title"; }, {}, rows);
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Comments, u"");
  EXPECT_EQ(rows.Rows()[0].AcquDate, u"");
  EXPECT_EQ(rows.Rows()[0].Polarity, u"");
}

TEST(SpectrumSearchTest, LetterCaseIsFoldedAsThePlatformFoldsIt) {
  const TempTree tree;
  // "K" as the Kelvin sign, in a UTF-8 file and in a UTF-16 one.
  [[maybe_unused]] const auto paths =
      WriteChain(tree, {"\xEF\xBB\xBF##$CMT1= <5 \xE2\x84\xAA>\r\n", "\xFF\xFE\x2A\x21"});
  CollectedRows rows;
  SearchSpectra(tree.Root(), u"k", [] { return u"k"; }, {}, rows);
#ifdef _WIN32
  // Windows does not lower-case the Kelvin sign.
  EXPECT_TRUE(rows.Rows().empty());
#else
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows()[0].Filename, paths[0]);
  EXPECT_EQ(rows.Rows()[1].Filename, paths[1]);
#endif
}

TEST(SpectrumSearchTest, SearchTextWithLineEndsMatchesTheLoadedLines) {
  const TempTree tree;
  const auto paths = WriteChain(tree, {"##$CMT1= <a>\n##$CMT2= <b>", "##$CMT1= <a>##$CMT2= <b>\r\n"});
  CollectedRows rows;
  SearchSpectra(tree.Root(), u"<A>\r\n##$cmt2", [] { return u"<A>\r\n##$cmt2"; }, {}, rows);
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Filename, paths[0]);
  EXPECT_EQ(rows.Rows()[0].Comments, u"a | b");
}

#ifndef _WIN32
// The files listed before the walk failed below the start directory are not read.
TEST(SpectrumSearchTest, WalkFailingBelowTheStartReadsNothing) {
  const TempTree tree;
  tree.Write(u"acqus", kSpectrum);
  tree.Write(u"a/acqus", kSpectrum);
  const std::u16string tooDeep = tree.MakeFolderTooDeepToList(u"a/deep");
  Probe probe{{}, {u"subtilis"}};
  CollectedRows rows;
  try {
    SearchSpectra(tree.Root(), probe.AtStart(), probe.Source(), probe.Pumper(), rows);
    FAIL() << "no failure";
  } catch (const EWalkError& failure) {
    const std::u16string prefix = u"Cannot list the folder '" + tooDeep + u"': ";
    EXPECT_EQ(failure.Message().substr(0, prefix.size()), prefix);
  }
  EXPECT_EQ(probe.calls, std::vector<std::string>{"pump"});
  EXPECT_TRUE(rows.Rows().empty());
}
#endif

// A large parameter file, sparse so that the disk holds almost none of it: head, then zeros (where
// its text ends) up to size bytes.
std::u16string WriteSparse(const TempTree& tree, std::u16string_view relative, std::string_view head,
                           uint64_t size) {
  const std::u16string path = tree.Write(relative, head);
#ifdef _WIN32
  const UniqueKernelHandle file(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  EXPECT_TRUE(file && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));
#else
  std::filesystem::resize_file(TempTree::Native(path), size);
#endif
  return path;
}

// Memory that runs short as a large hit's text is decoded, with room for small allocations only: the
// failure names the file, after the rows of the files before it (in the ANSI code page the text is
// decoded for the values; a file with a mark, as it is loaded). The file is too large to be read
// ahead, so its turn reads it, as one thread would.
TEST(SpectrumSearchTest, ShortMemoryForAHitsTextNamesTheFile) {
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(mark.empty() ? "ANSI" : "UTF-8");
    const TempTree tree;
    std::string large = mark + kSpectrum;
    while (large.size() < (1 << 20)) large += "##$X= 0123456789\r\n";
    const auto paths = WriteChain(tree, {kSpectrum, large, kSpectrum});
    CollectedRows rows;
    // The bytes are 1 MB; their text takes 2.
    FailNextAllocationOfAtLeast(size_t{3} << 19);
    try {
      SearchSpectra(tree.Root(), u"bacillus", [] { return u"bacillus"; }, {}, rows);
      ADD_FAILURE() << "no failure";
    } catch (const EOutOfMemory& failure) {
      EXPECT_EQ(failure.Message(), u"Not enough memory to read the file " + paths[1]);
    }
    FailNextAllocationOfAtLeast(0);
    // Matched on its bytes, the ANSI file has its row before its text is decoded for the values.
    ASSERT_EQ(rows.Rows().size(), mark.empty() ? 2u : 1u);
    EXPECT_EQ(rows.Rows()[0].Filename, paths[0]);
    if (mark.empty()) {
      EXPECT_EQ(rows.Rows()[1].Filename, paths[1]);
      EXPECT_FALSE(rows.Rows()[1].Comments);
    }
  }
}

// The search holds one file's bytes at a time: the previous file's go before the next is read.
TEST(SpectrumSearchTest, HoldsOneLargeFileAtATime) {
  const TempTree tree;
  constexpr uint64_t kLarge = 16 << 20;
  WriteSparse(tree, u"d/acqus", "##$CMT1= <first>\r\n", kLarge);
  WriteSparse(tree, u"d/d/acqus", "##$CMT1= <second>\r\n", kLarge);
  CollectedRows rows;
  const AllocationPeak peak;
  SearchSpectra(tree.Root(), u"third", [] { return u"third"; }, {}, rows);
  EXPECT_TRUE(rows.Rows().empty());
  EXPECT_GT(peak.Bytes(), kLarge);
  EXPECT_LT(peak.Bytes(), kLarge * 3 / 2);
}

#ifdef _WIN32
// A 32-bit process has 2 GB of address space: a few files of 300 MB among ordinary spectra are
// searched whole, and a file too large for the address space (on 64-bit Windows, for the memory)
// fails naming it, after the rows of the files before it. Natively the sanitizers end the process on
// such an allocation instead of failing it.
TEST(SpectrumSearchTest, LargeFilesAreSearchedAndOneTooLargeFailsNamingIt) {
  const TempTree tree;
  constexpr uint64_t kLarge = 300ull << 20;
  const uint64_t tooLarge = sizeof(void*) == 4 ? 5ull << 30 : 8ull << 40;
  // Ordinary spectra first, so that the reads ahead have started by the time the large files come.
  std::vector<std::u16string> expected;
  std::u16string folder = u"good/";
  for (int i = 0; i < 24; ++i) {
    folder += u"d/";
    if (i >= 20) {
      const std::string head = "##$CMT1= <large " + std::to_string(i) + " subtilis>\r\n##$POLARI= 0\r\n";
      expected.push_back(WriteSparse(tree, folder + u"acqus", head, kLarge));
    } else {
      expected.push_back(tree.Write(folder + u"acqus", kSpectrum));
    }
  }
  expected.push_back(tree.Write(folder + u"d/acqus", kSpectrum));

  CollectedRows rows;
  SearchSpectra(tree.Path(u"good"), u"subtilis", [] { return u"subtilis"; }, {}, rows);
  std::vector<std::u16string> listed;
  for (const CollectedRow& row : rows.Rows()) listed.push_back(row.Filename);
  EXPECT_EQ(listed, expected);
  ASSERT_EQ(rows.Rows().size(), 25u);
  EXPECT_EQ(rows.Rows()[23].Comments, u"large 23 subtilis");
  EXPECT_EQ(rows.Rows()[23].Polarity, u"negative");

  const std::u16string before = tree.Write(u"bad/acqus", kSpectrum);
  const std::u16string large = WriteSparse(tree, u"bad/d/acqus", "##$CMT1= <subtilis>\r\n", kLarge);
  const std::u16string huge = WriteSparse(tree, u"bad/d/d/acqus", "##$CMT1= <subtilis>\r\n", tooLarge);
  tree.Write(u"bad/d/d/d/acqus", kSpectrum);
  CollectedRows badRows;
  try {
    SearchSpectra(tree.Path(u"bad"), u"subtilis", [] { return u"subtilis"; }, {}, badRows);
    FAIL() << "no failure";
  } catch (const EOutOfMemory& failure) {
    EXPECT_EQ(failure.Message(), u"Not enough memory to read the file " + huge);
    EXPECT_EQ(failure.File(), huge);
  }
  ASSERT_EQ(badRows.Rows().size(), 2u);
  EXPECT_EQ(badRows.Rows()[0].Filename, before);
  EXPECT_EQ(badRows.Rows()[1].Filename, large);
}
#endif

TEST(SpectrumSearchTest, FailedWalkRaisesNamingTheFolder) {
  const TempTree tree;
  const std::u16string missing = tree.Path(u"gone");
  Probe probe{{}, {u"x"}};
  CollectedRows rows;
  try {
    SearchSpectra(missing, probe.AtStart(), probe.Source(), probe.Pumper(), rows);
    FAIL() << "no failure";
  } catch (const EWalkError& failure) {
    const std::u16string prefix = u"Cannot list the folder '" + missing + u"': ";
    EXPECT_EQ(failure.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(failure.Message().size(), prefix.size());
  }
  EXPECT_EQ(probe.calls, std::vector<std::string>{"pump"});
  EXPECT_TRUE(rows.Rows().empty());
}

}  // namespace
}  // namespace quillmere
