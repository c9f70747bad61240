// FindAcqusFiles over small trees: what is taken, in what order, and when the walk fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "Search.h"
#include "TempTree.h"

namespace quillmere {
namespace {

using Paths = std::vector<std::u16string>;

Paths Sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(WalkTest, TakesOnlyFilesNamedAcqusInAnyCase) {
  const testing::TempTree tree;
  Paths taken = {tree.Write(u"a/acqus", ""), tree.Write(u"b/ACQUS", ""), tree.Write(u"c/AcQuS", ""),
                 tree.Write(u"acqus/acqus", "")};
  for (const char16_t* name : {u"a/acqus.bak", u"a/xacqus", u"a/acqusx", u"a/acqu", u"a/acqus2/x"})
    tree.Write(name, "");
  // Long s: Unicode upper-cases it to S, Windows leaves it.
  [[maybe_unused]] const std::u16string longS = tree.Write(u"e/acqu\u017F", "");
#ifndef _WIN32
  taken.push_back(longS);
#endif
  tree.MakeFolder(u"d/acqus");

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded);
  EXPECT_EQ(Sorted(result.Files), Sorted(taken));
}

// Subfolders in the listing's own order, which here differs from sorted order, each with its whole
// tree before the next.
TEST(WalkTest, FilesOfAFolderComeBeforeItsSubfoldersInListingOrder) {
  const testing::TempTree tree;
  const std::u16string top = tree.Write(u"acqus", "");
  std::vector<std::u16string> names;
  for (const char16_t* name : {u"mz", u"b7", u"q", u"a1", u"x9", u"k", u"c", u"zz"}) {
    names.push_back(name);
    tree.Write(std::u16string(name) + u"/acqus", "");
    tree.Write(std::u16string(name) + u"/inner/acqus", "");
  }
  Paths listed;
  for (const auto& entry : std::filesystem::directory_iterator(testing::TempTree::Native(tree.Root()))) {
    if (entry.is_directory()) listed.push_back(tree.Path(entry.path().filename().u16string()));
  }
  ASSERT_EQ(listed.size(), names.size());
#ifndef _WIN32
  ASSERT_NE(listed, Sorted(listed)) << "the fixture cannot tell listing order from sorted order";
#endif
  Paths expected{top};
  for (const std::u16string& folder : listed) {
    expected.push_back(folder + files::kPathDelimiter + u"acqus");
    expected.push_back(folder + files::kPathDelimiter + u"inner" + files::kPathDelimiter + u"acqus");
  }

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded);
  EXPECT_EQ(result.Files, expected);
}

TEST(WalkTest, TrailingDelimiterGivesTheSamePaths) {
  const testing::TempTree tree;
  const std::u16string expected = tree.Write(u"s/acqus", "");
  const std::u16string withDelimiter = tree.Path(u"");
  ASSERT_NE(withDelimiter, tree.Root());

  EXPECT_EQ(FindAcqusFiles(tree.Root()).Files, Paths{expected});
  EXPECT_EQ(FindAcqusFiles(withDelimiter).Files, Paths{expected});
}

TEST(WalkTest, EmptyTreeSucceedsWithNothing) {
  const testing::TempTree tree;
  tree.MakeFolder(u"empty/deeper");
  const WalkResult result = FindAcqusFiles(tree.Root());
  EXPECT_TRUE(result.Succeeded);
  EXPECT_TRUE(result.Files.empty());
}

struct FailingStartCase {
  const char* name;
  std::u16string relative;
};

class WalkFailureTest : public ::testing::TestWithParam<FailingStartCase> {};

TEST_P(WalkFailureTest, NamesTheFolderAndTheReason) {
  const testing::TempTree tree;
  tree.Write(u"file", "");
  const std::u16string start = tree.Path(GetParam().relative);
  const WalkResult result = FindAcqusFiles(start);
  EXPECT_FALSE(result.Succeeded);
  EXPECT_EQ(result.FailedFolder, start);
  EXPECT_FALSE(result.Reason.empty());
  EXPECT_NE(result.Reason.back(), u'.');
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkFailureTest,
                         ::testing::Values(FailingStartCase{"Missing", u"missing"},
                                           FailingStartCase{"MissingParent", u"missing/deeper"},
                                           FailingStartCase{"IsAFile", u"file"},
                                           FailingStartCase{"NameTooLong", std::u16string(300, u'n')}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST(WalkTest, FolderThatCannotBeListedBelowTheStartFailsTheWalk) {
  const testing::TempTree tree;
  tree.Write(u"acqus", "");
  tree.Write(u"a/acqus", "");
  const std::u16string tooDeep = tree.MakeFolderTooDeepToList(u"a/deep");
  const WalkResult result = FindAcqusFiles(tree.Root());
  EXPECT_FALSE(result.Succeeded);
  EXPECT_EQ(result.FailedFolder, tooDeep);
  EXPECT_FALSE(result.Reason.empty());
}
#endif

TEST(WalkTest, PathsNearThePlatformLimitAreWalked) {
  const testing::TempTree tree;
#ifdef _WIN32
  const size_t limit = 259;  // MAX_PATH less the terminator
#else
  const size_t limit = 4095;  // PATH_MAX less the terminator
#endif
  std::u16string relative;
  const size_t room = limit - tree.Root().size() - 1 - 6;  // "/acqus"
  while (relative.size() + 41 <= room) relative += std::u16string(40, u'd') + u'/';
  relative += std::u16string(room - relative.size(), u'e');
  const std::u16string deep = tree.Write(relative + u"/acqus", "");
  ASSERT_EQ(deep.size(), limit);

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded) << ::testing::PrintToString(result.Reason);
  EXPECT_EQ(result.Files, Paths{deep});
}

#ifndef _WIN32
TEST(WalkTest, LinksToFoldersAreWalkedButCyclesEnd) {
  const testing::TempTree tree;
  const std::u16string direct = tree.Write(u"data/s/acqus", "");
  const std::filesystem::path root = testing::TempTree::Native(tree.Root());
  std::filesystem::create_directory_symlink(root / "data", root / "alias");     // a second way in
  std::filesystem::create_directory_symlink(root, root / "data" / "s" / "up");  // back to the top
  std::filesystem::create_directory_symlink("..", root / "data" / "parent");    // back one level
  std::filesystem::create_symlink(root / "nowhere", root / "data" / "dangling");

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_TRUE(result.Succeeded) << ::testing::PrintToString(result.Reason);
  EXPECT_EQ(Sorted(result.Files), Sorted({direct, tree.Path(u"alias/s/acqus")}));
}

TEST(WalkTest, FileNamesThatAreNotUtf8StillOpen) {
  const testing::TempTree tree;
  const std::filesystem::path folder = testing::TempTree::Native(tree.Root()) / "caf\xE9";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "acqus") << "##$POLARI= 1\r\n";

  const WalkResult result = FindAcqusFiles(tree.Root());
  ASSERT_EQ(result.Files.size(), 1u);
  EXPECT_EQ(testing::TempTree::Native(result.Files[0]), folder / "acqus");
}
#endif

}  // namespace
}  // namespace quillmere
