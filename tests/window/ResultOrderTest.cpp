// The result list's comparisons, apart from any window.
#include <gtest/gtest.h>

#include "ResultOrder.h"

namespace quillmere {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(ResultOrder, ValueRuleComparesCodeUnitsWithBlankTextsFirst) {
  const struct {
    std::u16string_view x, y;
    int order;
  } cases[] = {
      {u"C", u"b", -1},                         // capitals before small letters
      {u"a", u"ab", -1},                        // a beginning comes first
      {u"\u00e4", u"z", 1},                     // by code unit, not by alphabet
      {u"", u"a", -1},      {u"  \t", u"", 0},  // blank texts are equal
      {u" ", u"!", -1},     {u" b", u"a", -1},  // blanks count where a text is not blank
      {u"x", u"x", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareValues(c.x, c.y)), c.order) << std::string(c.x.begin(), c.x.end());
    EXPECT_EQ(Sign(CompareValues(c.y, c.x)), -c.order);
  }
}

TEST(ResultOrder, LackingValuesComeBeforeEveryTextAndEqualEachOther) {
  const ResultRow full{u"a", {u"c", u"d", u"positive"}};
  const ResultRow noPolarity{u"b", {u"c", u"d"}};
  const ResultRow nothing{u"c", {}};
  EXPECT_LT(CompareForColumn(noPolarity, full, 3), 0);
  EXPECT_GT(CompareForColumn(full, noPolarity, 3), 0);
  EXPECT_EQ(CompareForColumn(noPolarity, nothing, 3), 0);
  EXPECT_LT(CompareForColumn(nothing, ResultRow{u"d", {u""}}, 1), 0);  // lacking before empty
  EXPECT_EQ(CompareForColumn(noPolarity, full, 2), 0);
  EXPECT_LT(CompareForColumn(full, noPolarity, 0), 0);
}

TEST(ResultOrder, CaptionOrderIsTheLocaleCollation) {
  EXPECT_LT(CompareCaptions(ResultRow{u"D:\\x\\b", {}}, ResultRow{u"D:\\x\\C", {}}), 0);
  // Letter case counts once the letters are alike: small before capital.
  EXPECT_LT(CompareCaptions(ResultRow{u"D:\\x\\a", {}}, ResultRow{u"D:\\x\\A", {}}), 0);
  EXPECT_GT(CompareCaptions(ResultRow{u"D:\\x\\A", {}}, ResultRow{u"D:\\x\\a", {}}), 0);
  EXPECT_LT(CompareCaptions(ResultRow{u"", {}}, ResultRow{u"a", {}}), 0);
  EXPECT_EQ(CompareCaptions(ResultRow{u"same", {}}, ResultRow{u"same", {}}), 0);
}

}  // namespace
}  // namespace quillmere
