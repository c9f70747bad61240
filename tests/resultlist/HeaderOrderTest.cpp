// The header sort's comparison of two values.
#include <gtest/gtest.h>

#include "HeaderOrder.h"

namespace quillmere {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(HeaderOrder, ValueRuleComparesCodeUnitsWithBlankTextsFirst) {
  const struct {
    std::u16string_view x, y;
    int order;
  } cases[] = {
      {u"C", u"b", -1},                         // capitals before small letters
      {u"a", u"ab", -1},                        // a beginning comes first
      {u"\u00e4", u"z", 1},                     // by code unit, not by alphabet
      {u"\uff21", u"\u00e4", 1},                // units above 0x7fff compare unsigned
      {u"", u"a", -1},      {u"  \t", u"", 0},  // blank texts are equal
      {u" ", u"!", -1},     {u" b", u"a", -1},  // blanks count where a text is not blank
      {u"\x1f", u" ", 0},                       // control characters are blank too
      {u"x", u"x", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareValues(c.x, c.y)), c.order) << std::string(c.x.begin(), c.x.end());
    EXPECT_EQ(Sign(CompareValues(c.y, c.x)), -c.order);
  }
}

TEST(HeaderOrder, LackingValuesComeBeforeEveryTextAndEqualEachOther) {
  EXPECT_LT(CompareColumnValues(std::nullopt, u""), 0);
  EXPECT_LT(CompareColumnValues(std::nullopt, u"  "), 0);
  EXPECT_GT(CompareColumnValues(u"", std::nullopt), 0);
  EXPECT_EQ(CompareColumnValues(std::nullopt, std::nullopt), 0);
  EXPECT_LT(CompareColumnValues(u"a", u"b"), 0);
}

}  // namespace
}  // namespace quillmere
