// The Win32 file layer under its real marks and share modes: entries marked both hidden and system
// are skipped, a file held open for writing cannot be loaded, directory links cannot loop, a
// system without the fast listing still lists, and a large file is read in pieces.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "CollectedRows.h"
#include "Errors.h"
#include "FindFirstFileSeam.h"
#include "ParameterText.h"
#include "ReadSeam.h"
#include "ReferenceWalk.h"
#include "Search.h"
#include "TempTree.h"
#include "UniqueAny.h"
#include "WalkBothWays.h"

namespace quillmere {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

void Mark(const std::u16string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(Wide(path), attributes));
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(FileLayerWin32Test, SkipsWhatIsMarkedBothHiddenAndSystem) {
  const TempTree tree;
  const std::u16string hidden = tree.Write(u"hidden/acqus", "");
  const std::u16string system = tree.Write(u"system/acqus", "");
  const std::u16string inHiddenFolder = tree.Write(u"hiddenfolder/acqus", "");
  Mark(hidden, FILE_ATTRIBUTE_HIDDEN);
  Mark(system, FILE_ATTRIBUTE_SYSTEM);
  Mark(tree.Path(u"hiddenfolder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  Mark(tree.Write(u"both/acqus", ""), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  tree.Write(u"bothfolder/below/acqus", "");
  Mark(tree.Path(u"bothfolder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(Sorted(AllPaths(result.files)), Sorted({hidden, system, inHiddenFolder}));
}

TEST(FileLayerWin32Test, FileHeldOpenForWritingCannotBeLoaded) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "##$POLARI= 1\r\n");
  UniqueKernelHandle writer(CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  try {
    LoadParameterText(path);
    ADD_FAILURE() << "no failure";
  } catch (const EFOpenError& failure) {
    const std::u16string prefix = u"Datei " + path + u" kann nicht geöffnet werden. ";
    EXPECT_EQ(failure.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(failure.Message().size(), prefix.size());
    EXPECT_GT(failure.Message().back(), u' ');
    EXPECT_NE(failure.Message().back(), u'.');
  }
  writer.Reset();
  EXPECT_EQ(LoadParameterText(path), u"##$POLARI= 1\r\n");
}

TEST(FileLayerWin32Test, FileOpenForReadingElsewhereStillLoads) {
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "x");
  const UniqueKernelHandle reader(CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader);
  EXPECT_EQ(LoadParameterText(path), u"x\r\n");
}

// Acts as Windows Vista, which knows neither FindExInfoBasic nor FIND_FIRST_EX_LARGE_FETCH.
std::vector<std::pair<FINDEX_INFO_LEVELS, DWORD>> vistaCalls;
HANDLE WINAPI VistaFindFirstFileEx(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data,
                                   FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags) {
  vistaCalls.emplace_back(level, flags);
  if (level != FindExInfoStandard || flags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return FindFirstFileExW(pattern, level, data, search, filter, flags);
}

TEST(FileLayerWin32Test, ASystemWithoutTheFastListingStillLists) {
  const TempTree tree;
  const std::u16string first = tree.Write(u"x\\acqus", "");
  tree.MakeFolder(u"y");
  vistaCalls.clear();
  SetFindFirstFileExForTesting(&VistaFindFirstFileEx);
  // On one thread, so that the calls come in a known order.
  const WalkResult result = WalkOneThread(tree.Root(), SystemLister());
  SetFindFirstFileExForTesting(nullptr);

  ASSERT_TRUE(result.succeeded) << ::testing::PrintToString(result.reason);
  EXPECT_EQ(AllPaths(result.files), std::vector<std::u16string>{first});
  // One refusal, then the plain listing for each of the three folders.
  using Call = std::pair<FINDEX_INFO_LEVELS, DWORD>;
  EXPECT_EQ(vistaCalls, (std::vector<Call>{{FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH},
                                           {FindExInfoStandard, 0},
                                           {FindExInfoStandard, 0},
                                           {FindExInfoStandard, 0}}));
}

// Run on its own under a Russian locale (ANSI code page 1251): files without a mark then decode
// through the system's conversion, not the 1252 table, and match regardless of letter case.
// A large file is read in pieces of at most 4 MB, as large single reads from network files fail on
// older Windows, and still loads whole.
std::atomic<DWORD> largestRead{0};
BOOL WINAPI RecordingRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
  DWORD largest = largestRead;
  while (size > largest && !largestRead.compare_exchange_weak(largest, size)) {
  }
  return ReadFile(file, buffer, size, got, overlapped);
}

TEST(FileLayerWin32Test, ALargeFileIsReadInPiecesOfAFewMegabytes) {
  const TempTree tree;
  std::string bytes(10 << 20, 'x');
  bytes += "\r\n##$POLARI= 1\r\n";
  const std::u16string path = tree.Write(u"acqus", bytes);
  largestRead = 0;
  SetReadForTesting(&RecordingRead);
  std::u16string text;
  try {
    text = LoadParameterText(path);
  } catch (...) {
    SetReadForTesting(nullptr);
    throw;
  }
  SetReadForTesting(nullptr);
  EXPECT_EQ(text.size(), bytes.size());
  EXPECT_EQ(text.substr(text.size() - 14), u"##$POLARI= 1\r\n");
  EXPECT_LE(largestRead.load(), DWORD{4} << 20);
  EXPECT_GT(largestRead.load(), DWORD{0});
}

TEST(AnsiCodePage1251Test, FilesWithoutAMarkDecodeAndMatchInThatCodePage) {
  ASSERT_EQ(GetACP(), 1251u) << "run with LC_ALL=ru_RU.UTF-8";
  const TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "##$CMT1= <\xC0\xE1\xE2 \x80\x88>\r\n##$POLARI= 0\r\n");
  EXPECT_EQ(LoadParameterText(path), u"##$CMT1= <\u0410\u0431\u0432 \u0402\u20AC>\r\n##$POLARI= 0\r\n");

  CollectedRows rows;
  SearchSpectra(
      tree.Root(), u"\u0430\u0411\u0412", [] { return u"\u0430\u0411\u0412"; }, {}, rows);
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Comments, u"\u0410\u0431\u0432 \u0402\u20AC");
  EXPECT_EQ(rows.Rows()[0].Polarity, u"negative");
}

}  // namespace
}  // namespace quillmere
