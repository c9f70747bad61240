// The text helpers under the search: lower-casing, the case-insensitive match, and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "LowerCase.h"
#include "TextMatch.h"
#include "Utf.h"

namespace quillmere {
namespace {

// Pins the text helpers with literal inputs and outputs: case mapping that turns one UTF-16 unit
// into one, the case-insensitive search, and the conversions between UTF-16 and bytes. Expected
// case mappings depend on the platform where Windows and Unicode part. Of the conversions, ToUtf8
// may lose unpaired surrogates, while NameFromBytes and NameToBytes together must lose nothing.
TEST(LowerCaseTest, SimpleMappingOneUnitToOne) {
  // ASCII, Latin-1, Greek final and plain sigma, Cyrillic, Roman numeral, fullwidth; unmapped units and
  // surrogates stay.
  EXPECT_EQ(LowerCase(u"AZaz\u00C4\u00DE\u00DF\u03A3\u03C2\u0416\u2160\uFF21"),
            u"azaz\u00E4\u00FE\u00DF\u03C3\u03C2\u0436\u2170\uFF41");
  // This pair is a capital letter with a small form in Unicode, but a mapping that sees single
  // units cannot find it.
  EXPECT_EQ(LowerCase(u"\xD801\xDC00 1#"), u"\xD801\xDC00 1#");
}

// The characters on which Windows and Unicode fold differently: each build folds as its platform does.
TEST(LowerCaseTest, FollowsThePlatformWhereItDiffersFromUnicode) {
  const std::u16string differing = u"\u0130\u01C5\u01C8\u01CB\u01F2\u03F4\u1E9E\u2126\u212A\u212B";
#ifdef _WIN32
  // Wine's mapping leaves all ten as they are.
  EXPECT_EQ(LowerCase(differing), u"\u0130\u01C5\u01C8\u01CB\u01F2\u03F4\u1E9E\u2126\u212A\u212B");
  EXPECT_EQ(UpperCase(u'\u017F'), u'\u017F');
#else
  EXPECT_EQ(LowerCase(differing), u"i\u01C6\u01C9\u01CC\u01F3\u03B8\u00DF\u03C9k\u00E5");
  EXPECT_EQ(UpperCase(u'\u017F'), u'S');
#endif
  EXPECT_EQ(UpperCase(u'a'), u'A');
  EXPECT_EQ(UpperCase(u'\u00E4'), u'\u00C4');
  EXPECT_EQ(UpperCase(u'A'), u'A');
}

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

// In the Periodic row "abab" matches, then the blank meets an a. The search must go on with the
// last "ab" as already matched, to find the occurrence at index 2. The LeadingBlank rows show that
// the search text is not trimmed.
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
  const std::u16string searchText = std::u16string(20'000, u'a') + u"b";
  EXPECT_FALSE(CaseInsensitivePattern(searchText).OccursIn(text));
}

TEST(Utf8Test, LoneSurrogatesBecomeReplacement) {
  // The literal is split because a hex escape would take the b as one more digit. One half stands
  // before a letter, the other before a valid pair, which must still become a single four-byte
  // sequence.
  EXPECT_EQ(ToUtf8(u"a\xD800"
                   "b\xDC00\U0001F600\u00E9"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xC3\xA9");
  // Here the first half of a pair ends the text, so no unit follows it to be examined.
  EXPECT_EQ(ToUtf8(u"\xDBFF"), "\xEF\xBF\xBD");
}

TEST(Utf8Test, FileNamesRoundTripAnyBytes) {
  for (const std::string bytes :
       {"plain", "caf\xC3\xA9", "latin1-\xE9", "\xFF\xFE", "\xED\xA0\x80", "\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(NameToBytes(NameFromBytes(bytes)), bytes);
  }
  // The round trip alone would also hold if each byte became one unit; this demands that valid
  // UTF-8 is really decoded.
  EXPECT_EQ(NameFromBytes("caf\xC3\xA9"), u"caf\u00E9");
}

}  // namespace
}  // namespace quillmere
