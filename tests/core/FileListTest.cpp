// The packed file list gives every path back exactly, whatever units its folder names hold.
#include <gtest/gtest.h>

#include <string>

#include "Errors.h"
#include "FileList.h"

namespace quillmere {
namespace {

TEST(FileListTest, GivesBackEveryPathUnitForUnit) {
  FileList list;
  const FileList::Folder start = list.AddFolder(FileList::kNoFolder, u"C:\\data\\");
  // Units at the edges of the one-byte form, a lone surrogate and the largest unit.
  const std::u16string odd = std::u16string(u"\u007F\u0080\u00FF\u0100") + char16_t(0xD800) + u"\uFFFF\\";
  const FileList::Folder a = list.AddFolder(start, odd);
  const FileList::Folder b = list.AddFolder(a, u"1SLin\\");
  list.AddFile(start, u"acqus");
  list.AddFile(b, u"ACQUS");
  list.AddFile(a, u"acqu\u017F");
  list.AddFile(b, u"acqus");

  ASSERT_EQ(list.Size(), 4u);
  EXPECT_EQ(list.Path(0), u"C:\\data\\acqus");
  EXPECT_EQ(list.Path(1), u"C:\\data\\" + odd + u"1SLin\\ACQUS");
  EXPECT_EQ(list.Path(2), u"C:\\data\\" + odd + u"acqu\u017F");
  EXPECT_EQ(list.Path(3), u"C:\\data\\" + odd + u"1SLin\\acqus");
}

// The walk adds only names that upper-case to ACQUS, 32 spellings at most; a list that cannot hold
// another name fails as the program fails, keeping what it holds.
TEST(FileListTest, ANameBeyondWhatTheListHoldsFailsAsOutOfMemory) {
  FileList list;
  const FileList::Folder start = list.AddFolder(FileList::kNoFolder, u"/data/");
  for (int i = 0; i < 256; ++i) list.AddFile(start, u"name" + std::u16string(1, char16_t(u'A' + i)));
  try {
    list.AddFile(start, u"one more");
    FAIL() << "no failure";
  } catch (const EOutOfMemory& failure) {
    EXPECT_EQ(failure.Message(), u"Not enough room in the file list for the file names of this tree");
  }
  ASSERT_EQ(list.Size(), 256u);
  EXPECT_EQ(list.Path(255), u"/data/name" + std::u16string(1, char16_t(u'A' + 255)));
}

}  // namespace
}  // namespace quillmere
