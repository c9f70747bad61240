// The Win32 file layer under its real marks and share modes: entries marked both hidden and system
// are skipped, a file held open for writing cannot be loaded, and directory links cannot loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Errors.h"
#include "ParameterText.h"
#include "Search.h"
#include "TempTree.h"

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
  const testing::TempTree tree;
  const std::u16string hidden = tree.Write(u"hidden/acqus", "");
  const std::u16string system = tree.Write(u"system/acqus", "");
  const std::u16string inHiddenFolder = tree.Write(u"hiddenfolder/acqus", "");
  Mark(hidden, FILE_ATTRIBUTE_HIDDEN);
  Mark(system, FILE_ATTRIBUTE_SYSTEM);
  Mark(tree.Path(u"hiddenfolder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  Mark(tree.Write(u"both/acqus", ""), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  tree.Write(u"bothfolder/below/acqus", "");
  Mark(tree.Path(u"bothfolder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded);
  EXPECT_EQ(Sorted(result.Files), Sorted({hidden, system, inHiddenFolder}));
}

TEST(FileLayerWin32Test, FileHeldOpenForWritingCannotBeLoaded) {
  const testing::TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "##$POLARI= 1\r\n");
  const HANDLE writer = CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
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
  CloseHandle(writer);
  EXPECT_EQ(LoadParameterText(path), u"##$POLARI= 1\r\n");
}

TEST(FileLayerWin32Test, FileOpenForReadingElsewhereStillLoads) {
  const testing::TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "x");
  const HANDLE reader = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadParameterText(path), u"x\r\n");
  CloseHandle(reader);
}

TEST(FileLayerWin32Test, DirectoryLinkBackUpEndsTheWalk) {
  const testing::TempTree tree;
  const std::u16string direct = tree.Write(u"data\\s\\acqus", "");
  const std::u16string link = tree.Path(u"data\\s\\up");
  if (!CreateSymbolicLinkW(Wide(link), Wide(tree.Root()), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    GTEST_SKIP() << "no directory links here (error " << GetLastError() << ")";
  }
  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded) << ::testing::PrintToString(result.Reason);
  EXPECT_EQ(result.Files, std::vector<std::u16string>{direct});
}

// Run on its own under a Russian locale (ANSI code page 1251): files without a mark then decode
// through the system's conversion, not the 1252 table, and match regardless of letter case.
TEST(AnsiCodePage1251Test, FilesWithoutAMarkDecodeAndMatchInThatCodePage) {
  ASSERT_EQ(GetACP(), 1251u) << "run with LC_ALL=ru_RU.UTF-8";
  const testing::TempTree tree;
  const std::u16string path = tree.Write(u"acqus", "##$CMT1= <\xC0\xE1\xE2 \x80\x88>\r\n##$POLARI= 0\r\n");
  EXPECT_EQ(LoadParameterText(path), u"##$CMT1= <\u0410\u0431\u0432 \u0402\u20AC>\r\n##$POLARI= 0\r\n");

  SpectrumRowList rows;
  SearchSpectra(
      tree.Root(), [] { return u"\u0430\u0411\u0412"; }, {}, rows);
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].Comments, u"\u0410\u0431\u0432 \u0402\u20AC");
  EXPECT_EQ(rows.Rows()[0].Polarity, u"negative");
}

}  // namespace
}  // namespace quillmere
