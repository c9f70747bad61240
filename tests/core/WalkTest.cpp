// FindAcqusFiles over small trees: what is taken, in what order, and when the walk fails; each time
// the same as the one-thread reference walk gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "ReferenceWalk.h"
#include "Search.h"
#include "TempTree.h"
#include "WalkBothWays.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillmere {
namespace {

using Paths = std::vector<std::u16string>;

// Takes its list by value, so the caller's list keeps its order; the check of listed against
// Sorted(listed) further down relies on that.
Paths Sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(WalkTest, TakesOnlyFilesNamedAcqusInAnyCase) {
  const TempTree tree;
  // Each spelling has its own folder, because on a file system that ignores case they would be one
  // file. The last entry lies in a folder itself named acqus, which must be descended into like
  // any other.
  Paths taken = {tree.Write(u"a/acqus", ""), tree.Write(u"b/ACQUS", ""), tree.Write(u"c/AcQuS", ""),
                 tree.Write(u"acqus/acqus", "")};
  // Near misses: a suffix, a prefix, one letter too many, one too few, and a folder whose name
  // merely begins with the word. None goes into taken, so picking one up makes the lists differ.
  for (const char16_t* name : {u"a/acqus.bak", u"a/xacqus", u"a/acqusx", u"a/acqu", u"a/acqus2/x"})
    tree.Write(name, "");
  // Long s: Unicode upper-cases it to S, Windows leaves it.
  [[maybe_unused]] const std::u16string longS = tree.Write(u"e/acqu\u017F", "");
#ifndef _WIN32
  // Outside Windows the walk is expected to match by Unicode upper-casing, so this name counts as
  // acqus there.
  taken.push_back(longS);
#endif
  // A folder with the wanted name but no content: it must not be reported as a file.
  tree.MakeFolder(u"d/acqus");

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(Sorted(AllPaths(result.files)), Sorted(taken));
}

// Subfolders in the listing's own order, which here differs from sorted order, each with its whole
// tree before the next.
TEST(WalkTest, FilesOfAFolderComeBeforeItsSubfoldersInListingOrder) {
  const TempTree tree;
  const std::u16string top = tree.Write(u"acqus", "");
  std::vector<std::u16string> names;
  for (const char16_t* name : {u"mz", u"b7", u"q", u"a1", u"x9", u"k", u"c", u"zz"}) {
    names.push_back(name);
    tree.Write(std::u16string(name) + u"/acqus", "");
    tree.Write(std::u16string(name) + u"/inner/acqus", "");
  }
  // The expected order is read from the file system itself, since it can't be known beforehand.
  // The top-level acqus is no directory and is left out here; it opens the expected list instead.
  Paths listed;
  for (const auto& entry : std::filesystem::directory_iterator(TempTree::Native(tree.Root()))) {
    if (entry.is_directory()) listed.push_back(tree.Path(entry.path().filename().u16string()));
  }
  ASSERT_EQ(listed.size(), names.size());
#ifndef _WIN32
  ASSERT_NE(listed, Sorted(listed)) << "the fixture cannot tell listing order from sorted order";
#endif
  // For a listing that begins q, a1 this gives acqus, q/acqus, q/inner/acqus, a1/acqus and so on:
  // a folder's own file, then everything below it, then its next sibling.
  Paths expected{top};
  for (const std::u16string& folder : listed) {
    expected.push_back(folder + kPathDelimiter + u"acqus");
    expected.push_back(folder + kPathDelimiter + u"inner" + kPathDelimiter + u"acqus");
  }

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(AllPaths(result.files), expected);
}

TEST(WalkTest, TrailingDelimiterGivesTheSamePaths) {
  const TempTree tree;
  const std::u16string expected = tree.Write(u"s/acqus", "");
  // An empty relative part leaves the root plus one delimiter. The check below makes sure that the
  // two starts really differ.
  const std::u16string withDelimiter = tree.Path(u"");
  ASSERT_NE(withDelimiter, tree.Root());

  EXPECT_EQ(AllPaths(WalkBothWays(tree.Root()).files), Paths{expected});
  EXPECT_EQ(AllPaths(WalkBothWays(withDelimiter).files), Paths{expected});
}

// A plate of a thousand samples: its entries take many of the system's listing calls, and every one of
// them is taken.
TEST(WalkTest, AFolderOfMoreEntriesThanOneListingCallReturnsGivesEveryOne) {
  const TempTree tree;
  Paths taken;
  for (int i = 0; i < 1000; ++i) {
    // Counting from 100000 keeps every number at six digits, 100000 to 100999. Digits are ASCII,
    // so copying them char by char into UTF-16 is correct.
    const std::string number = std::to_string(100000 + i);
    taken.push_back(tree.Write(
        u"plate/Sample" + std::u16string(number.begin(), number.end()) + u"_0_A1_1SLin/acqus", ""));
  }
  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded);
  EXPECT_EQ(result.files.Size(), 1000u);
  EXPECT_EQ(Sorted(AllPaths(result.files)), Sorted(taken));
}

TEST(WalkTest, EmptyTreeSucceedsWithNothing) {
  const TempTree tree;
  tree.MakeFolder(u"empty/deeper");
  const WalkResult result = WalkBothWays(tree.Root());
  EXPECT_TRUE(result.succeeded);
  EXPECT_TRUE(AllPaths(result.files).empty());
}

// One start that can't be walked. The name becomes the last part of the test's name, where
// GoogleTest accepts only letters, digits and underscores; relative is the start below the
// temporary root.
struct FailingStartCase {
  const char* name;
  std::u16string relative;
};

class WalkFailureTest : public ::testing::TestWithParam<FailingStartCase> {};

TEST_P(WalkFailureTest, NamesTheFolderAndTheReason) {
  const TempTree tree;
  // Needed by the IsAFile case, whose start exists but is no folder; the other cases don't touch
  // it.
  tree.Write(u"file", "");
  const std::u16string start = tree.Path(GetParam().relative);
  const WalkResult result = WalkBothWays(start);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.failedFolder, start);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_NE(result.reason.back(), u'.');
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkFailureTest,
                         ::testing::Values(FailingStartCase{"Missing", u"missing"},
                                           FailingStartCase{"MissingParent", u"missing/deeper"},
                                           FailingStartCase{"IsAFile", u"file"},
                                           FailingStartCase{"NameTooLong", std::u16string(300, u'n')}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The failure lies two levels or more below the start. Its parent still lists, so the walk gets as
// far as the bad folder, and failedFolder must name that one and not the start.
TEST(WalkTest, FolderThatCannotBeListedBelowTheStartFailsTheWalk) {
  const TempTree tree;
  tree.Write(u"acqus", "");
  tree.Write(u"a/acqus", "");
  const std::u16string tooDeep = tree.MakeFolderTooDeepToList(u"a/deep");
  const WalkResult result = FindAcqusFiles(tree.Root());
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.failedFolder, tooDeep);
  EXPECT_FALSE(result.reason.empty());
}
#endif

TEST(WalkTest, PathsNearThePlatformLimitAreWalked) {
  const TempTree tree;
#ifdef _WIN32
  const size_t limit = 259;  // MAX_PATH less the terminator
#else
  const size_t limit = 4095;  // PATH_MAX less the terminator
#endif
  std::u16string relative;
  // What is left for relative after the root, one delimiter and the file's name. With a root of 20
  // characters and a limit of 259, room is 232: five pieces of 41 make 205, 27 times e fills the
  // rest, and 20 + 1 + 232 + 6 is 259 again.
  const size_t room = limit - tree.Root().size() - 1 - 6;  // "/acqus"
  while (relative.size() + 41 <= room) relative += std::u16string(40, u'd') + u'/';
  relative += std::u16string(room - relative.size(), u'e');
  const std::u16string deep = tree.Write(relative + u"/acqus", "");
  ASSERT_EQ(deep.size(), limit);

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded) << ::testing::PrintToString(result.reason);
  EXPECT_EQ(AllPaths(result.files), Paths{deep});
}

#ifndef _WIN32
// The names of a folder's entries in the platform's listing order.
std::vector<std::string> ListingOrder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(WalkTest, ALinkIsWalkedOnlyToAFolderNotWalkedBefore) {
  const TempTree tree;
  // Both folders are made and listed before anything is put into them, because the links below
  // must know which one the walk enters first. Later writes go inside them and leave the root's
  // own entries as they are.
  tree.MakeFolder(u"x");
  tree.MakeFolder(u"y");
  const std::filesystem::path root = TempTree::Native(tree.Root());
  const std::vector<std::string> order = ListingOrder(root);
  ASSERT_EQ(order.size(), 2u);
  const std::u16string first(order[0].begin(), order[0].end()), second(order[1].begin(), order[1].end());
  tree.Write(first + u"/s/acqus", "");
  tree.Write(second + u"/t/acqus", "");
  std::filesystem::create_directory_symlink(root / order[1] / "t", root / order[0] / "s" / "ahead");
  std::filesystem::create_directory_symlink(root / order[0] / "s", root / order[1] / "behind");
  std::filesystem::create_directory_symlink(root, root / order[0] / "s" / "up");
  // A relative target is resolved from the folder holding the link, so this one leads to the root,
  // as "up" does by its full path. Following either without a check would never end.
  std::filesystem::create_directory_symlink("..", root / order[1] / "parent");
  // A link whose target doesn't exist must neither fail the walk nor add a file.
  std::filesystem::create_symlink(root / "nowhere", root / order[1] / "dangling");

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_TRUE(result.succeeded) << ::testing::PrintToString(result.reason);
  // "ahead" comes before its folder is walked, so it is walked, and the plain folder is walked
  // again; "behind", "up" and "parent" lead to folders walked before.
  EXPECT_EQ(AllPaths(result.files),
            Paths({tree.Path(first + u"/s/acqus"), tree.Path(first + u"/s/ahead/acqus"),
                   tree.Path(second + u"/t/acqus")}));
}

TEST(WalkTest, LinksThatFanOutAreWalkedOncePerFolder) {
  // Each level links twice to the next: walked per path, 40 levels would be 2^40 walks.
  const TempTree tree;
  // Linux follows at most 40 links in one path, and the deepest path here uses exactly 40. A
  // larger value would make the listing of that path fail.
  constexpr int kLevels = 40;
  const std::filesystem::path root = TempTree::Native(tree.Root());
  // The levels are siblings under "levels", not nested. The walk starts in d0, so d1 to d40 can be
  // reached only through links; d40 gets a file but no links.
  for (int level = 0; level <= kLevels; ++level) {
    const std::string name = "d" + std::to_string(level);
    tree.Write(u"levels/" + std::u16string(name.begin(), name.end()) + u"/acqus", "");
    if (level == kLevels) break;
    const std::filesystem::path next = root / "levels" / ("d" + std::to_string(level + 1));
    std::filesystem::create_directory_symlink(next, root / "levels" / name / "a");
    std::filesystem::create_directory_symlink(next, root / "levels" / name / "b");
  }

  const WalkResult result = WalkBothWays(tree.Path(u"levels/d0"));
  ASSERT_TRUE(result.succeeded) << ::testing::PrintToString(result.reason);
  ASSERT_EQ(result.files.Size(), size_t{kLevels + 1});
  // Each level's file once, through the link of the level above that the listing gives first.
  std::u16string folder = tree.Path(u"levels/d0");
  std::filesystem::path native = root / "levels" / "d0";
  for (int level = 0; level <= kLevels; ++level) {
    EXPECT_EQ(result.files.Path(level), folder + u"/acqus");
    // Follows the walk's choice: if d0 lists b before a, level 1 is expected at d0/b/acqus. The
    // break is essential, as the second link would otherwise be appended to the path already
    // extended. The last level has neither link, and the paths stay as they are.
    for (const std::string& name : ListingOrder(native)) {
      if (name == "a" || name == "b") {
        folder += u'/' + std::u16string(name.begin(), name.end());
        native /= name;
        break;
      }
    }
  }
}

TEST(WalkTest, FolderWithoutAccessContributesNothing) {
  const TempTree tree;
  const std::u16string open = tree.Write(u"open/acqus", "");
  tree.Write(u"closed/acqus", "");
  std::filesystem::permissions(TempTree::Native(tree.Path(u"closed")), std::filesystem::perms::none);

  // Root may list every folder: the walk runs in a child process as nobody then.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process no longer has the right to do
    // it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // The two walks are compared by hand, since a failed expectation in the child would not reach
    // the parent; only the exit code does.
    const WalkResult reference = WalkOneThread(tree.Root(), SystemLister());
    const WalkResult result = FindAcqusFiles(tree.Root());
    const bool same =
        result.succeeded && reference.succeeded && AllPaths(result.files) == AllPaths(reference.files);
    // _exit runs no destructors, so the child's copy of tree doesn't delete the folders the parent
    // still uses.
    _exit(same && AllPaths(result.files) == Paths{open} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Access is given back before the checks on the status, which may leave the test early: without
  // it an ordinary user could not remove the folder with the tree.
  std::filesystem::permissions(TempTree::Native(tree.Path(u"closed")), std::filesystem::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: walked wrongly, 2: could not become nobody";
}

TEST(WalkTest, FileNamesThatAreNotUtf8StillOpen) {
  const TempTree tree;
  // The byte E9 announces a longer UTF-8 sequence, but the name ends there, so it is not valid
  // UTF-8.
  const std::filesystem::path folder = TempTree::Native(tree.Root()) / "caf\xE9";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "acqus") << "##$POLARI= 1\r\n";

  const WalkResult result = WalkBothWays(tree.Root());
  ASSERT_EQ(result.files.Size(), 1u);
  // The reported path must turn back into the very same bytes, or the file could be listed but not
  // opened.
  EXPECT_EQ(TempTree::Native(result.files.Path(0)), folder / "acqus");
}
#endif

}  // namespace
}  // namespace quillmere
