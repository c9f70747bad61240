// The caption order that the window hands to the result list: the locale collation.
#include <gtest/gtest.h>

#include "CaptionOrder.h"

namespace quillmere {
namespace {

TEST(CaptionOrder, IsTheLocaleCollationWithLetterCaseSignificant) {
  EXPECT_LT(CompareCaptions(u"D:\\x\\b", u"D:\\x\\C"), 0);
  // Letter case counts once the letters are alike: small before capital.
  EXPECT_LT(CompareCaptions(u"D:\\x\\a", u"D:\\x\\A"), 0);
  EXPECT_GT(CompareCaptions(u"D:\\x\\A", u"D:\\x\\a"), 0);
  EXPECT_LT(CompareCaptions(u"coop", u"co-op"), 0);  // a hyphen weighs less than a letter
  EXPECT_LT(CompareCaptions(u"", u"a"), 0);
  EXPECT_EQ(CompareCaptions(u"same", u"same"), 0);
}

}  // namespace
}  // namespace quillmere
