// The case-insensitive match of a search text in a parameter text.
#include <gtest/gtest.h>

#include <string>

#include "TextMatch.h"

namespace quillmere {
namespace {

// Runs pairs of search text and text through CaseInsensitivePattern and compares what OccursIn
// answers with the expected result. Each table row becomes a test of its own, named by its name
// field, which gtest needs to be unique and made of letters, digits and underscores. A separate
// test feeds in a long repetitive input.
struct MatchCase {
  const char* name;
  std::u16string searchText;
  std::u16string text;
  bool occurs;
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, MatchesIgnoringCase) {
  EXPECT_EQ(CaseInsensitivePattern(GetParam().searchText).OccursIn(GetParam().text), GetParam().occurs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    ::testing::Values(MatchCase{"CapitalsFindSmall", u"LINEAR", u"mode linear\r\n", true},
                      MatchCase{"SmallFindsMixed", u"linear", u"mode LiNeAr\r\n", true},
                      MatchCase{"NonAscii", u"\u00C4RGER", u"\u00E4rger", true},
                      MatchCase{"ParameterName", u"##$polari", u"##$POLARI= 1\r\n", true},
                      MatchCase{"LeadingBlankMustStand", u" x", u"ax\r\n", false},
                      MatchCase{"LeadingBlankFound", u" x", u"a x\r\n", true},
                      MatchCase{"AcrossLineEnd", u"a\r\nb", u"a\r\nb\r\n", true},
                      MatchCase{"EmptyMatchesNothing", u"", u"abc", false},
                      MatchCase{"LongerThanText", u"abcd", u"abc", false},
                      MatchCase{"WholeText", u"abc", u"ABC", true}, MatchCase{"AtEnd", u"bc", u"aabc", true},
                      // Restarts inside a partial match must not skip the real one.
                      MatchCase{"OverlappingPrefix", u"aab", u"aaab", true},
                      MatchCase{"Periodic", u"abab c", u"ababab c", true},
                      MatchCase{"NearMiss", u"abac", u"ababab", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchTest, LongRepetitiveSearchTextStaysLinear) {
  const std::u16string text(4'000'000, u'a');
  // The closing b is nowhere in the text, so each attempt fails only at its last unit. Starting
  // afresh at every position would cost about 4,000,000 times 20,000 comparisons. No time is
  // asserted: a search that slow would show only as a very long run.
  const std::u16string searchText = std::u16string(20'000, u'a') + u"b";
  EXPECT_FALSE(CaseInsensitivePattern(searchText).OccursIn(text));
}

}  // namespace
}  // namespace quillmere
