// GetComments, GetAcquDate and GetPolarity over small parameter texts.
#include <gtest/gtest.h>

#include <string>

#include "Errors.h"
#include "ParameterText.h"

namespace quillmere {
namespace {

// Shared by the three suites below. For comments and dates the text is the whole parameter text;
// for polarity it is only what follows the key.
struct ValueCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

class CommentsTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CommentsTest, JoinsComments) { EXPECT_EQ(GetComments(GetParam().text), GetParam().expected); }

// The separator depends on the later comment, not on what precedes it: an empty second comment
// adds nothing ("one | two"), but a second one after an empty first still brings its separator ("
// | word"). A "<" inside the value does not nest, so "<a<b>c>" ends at the first ">" and gives
// "a<b".
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentsTest,
    ::testing::Values(
        ValueCase{"AllThree", u"##$CMT1= <a>\r\n##$CMT2= <b>\r\n##$CMT3= <c>\r\n", u"a | b | c"},
        ValueCase{"AllEmpty", u"##$CMT1= <>\r\n##$CMT2= <>\r\n##$CMT3= <>\r\n", u""},
        ValueCase{"SecondEmpty", u"##$CMT1= <one>\r\n##$CMT2= <>\r\n##$CMT3= <two>\r\n", u"one | two"},
        ValueCase{"OnlySecond", u"##$CMT1= <>\r\n##$CMT2= <word>\r\n##$CMT3= <>\r\n", u" | word"},
        ValueCase{"CloseOnLaterLine", u"##$CMT1= <a\r\nb>\r\n", u"a\r\nb"},
        ValueCase{"EndsAtFirstClose", u"##$CMT1= <a<b>c>\r\n", u"a<b"},
        ValueCase{"BlanksKept", u"##$CMT1= < a >\r\n", u" a "},
        ValueCase{"FirstOccurrence", u"##$CMT1= <first>\r\n##$CMT1= <second>\r\n", u"first"},
        ValueCase{"OrderInTextIrrelevant", u"##$CMT3= <c>\r\n##$CMT1= <a>\r\n", u"a | c"},
        ValueCase{"KeyIsCaseSensitive", u"##$cmt1= <a>\r\n", u""},
        ValueCase{"MissingKeys", u"##TITLE= x\r\n", u""},
        ValueCase{"NoCloseIsEmpty", u"##$CMT1= <open\r\n", u""},
        // The last unit is never looked at.
        ValueCase{"CloseAsLastUnitIgnored", u"##$CMT1= <a>", u""}, ValueCase{"KeyAtEnd", u"##$CMT1= <", u""},
        ValueCase{"EmptyText", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

class AcquDateTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AcquDateTest, CutsTenUnits) { EXPECT_EQ(GetAcquDate(GetParam().text), GetParam().expected); }

// The date is the ten units after the opening bracket, with no regard for the closing one.
// "2019>", CR LF and "##$" make 5 + 2 + 3 units, so a short value runs into the next line; if the
// text ends sooner, what is left is returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcquDateTest,
    ::testing::Values(
        ValueCase{"LongValueCut", u"##$AQ_DATE= <2019-05-14T10:11:12.000+02:00>\r\n", u"2019-05-14"},
        ValueCase{"ShortValueRunsOn", u"##$AQ_DATE= <2019>\r\n##$X", u"2019>\r\n##$"},
        ValueCase{"TextEndsSooner", u"##$AQ_DATE= <20>\r\n", u"20>\r\n"},
        ValueCase{"FirstOccurrence", u"##$AQ_DATE= <aaaaaaaaaa>\r\n##$AQ_DATE= <b>", u"aaaaaaaaaa"},
        ValueCase{"Missing", u"##$CMT1= <a>\r\n", u""}),
    [](const auto& info) { return std::string(info.param.name); });

class PolarityTest : public ::testing::TestWithParam<ValueCase> {};

// The key is put behind another line, so it has to be found inside the text and not just at its
// start.
TEST_P(PolarityTest, NamesOrPassesValue) {
  EXPECT_EQ(GetPolarity(u"##$X= 1\r\n##$POLARI= " + GetParam().text), GetParam().expected);
}

// The value is a window of at most two units, read as an integer: 1 gives "positive", 0
// "negative", and any other number returns the window as it stands. So "2\r\n" gives "2\r" with
// its CR, and "$F", a hexadecimal 15, stays "$F". Signs, leading zeros and the prefixes "$" and
// "x" count towards the number, which makes "$1" positive and "-0" negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolarityTest,
    ::testing::Values(
        ValueCase{"One", u"1\r\n", u"positive"}, ValueCase{"Zero", u"0\r\n", u"negative"},
        ValueCase{"MinusZero", u"-0\r\n", u"negative"}, ValueCase{"PlusZero", u"+0\r\n", u"negative"},
        ValueCase{"LeadingZero", u"01\r\n", u"positive"}, ValueCase{"DoubleZero", u"00\r\n", u"negative"},
        ValueCase{"PlusOne", u"+1\r\n", u"positive"}, ValueCase{"DollarOne", u"$1\r\n", u"positive"},
        ValueCase{"XOne", u"x1\r\n", u"positive"}, ValueCase{"CapitalXZero", u"X0\r\n", u"negative"},
        ValueCase{"BlankThenOne", u" 1\r\n", u"positive"}, ValueCase{"MinusOneRaw", u"-1\r\n", u"-1"},
        ValueCase{"TwoWithCr", u"2\r\n", u"2\r"}, ValueCase{"TenRaw", u"10\r\n", u"10"},
        ValueCase{"HexRaw", u"$F\r\n", u"$F"}, ValueCase{"TextEndsAfterDigit", u"1", u"positive"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing key is no error, unlike a key with nothing after it, which fails as NothingAfterKey
// below.
TEST(PolarityTest, MissingKeyGivesEmptyText) { EXPECT_EQ(GetPolarity(u"##$CMT1= <a>\r\n"), u""); }

TEST(PolarityTest, FirstOccurrenceCounts) {
  EXPECT_EQ(GetPolarity(u"##$POLARI= 0\r\n##$POLARI= 1\r\n"), u"negative");
}

struct ConvertFailureCase {
  const char* name;
  std::u16string value;
  // Trimming applies to the message's quotation: "p\r\n" has the window "p\r" and is named as "p",
  // and a bare line end is named as an empty text.
  std::u16string named;  // the trimmed window the message quotes
};

class PolarityFailureTest : public ::testing::TestWithParam<ConvertFailureCase> {};

// The value follows the key directly, so the window begins at its first unit.
TEST_P(PolarityFailureTest, FailsNamingTrimmedWindow) {
  try {
    GetPolarity(u"##$POLARI= " + GetParam().value);
    FAIL() << "no failure";
  } catch (const EConvertError& failure) {
    EXPECT_EQ(failure.Message(), u"'" + GetParam().named + u"' ist kein gültiger Integerwert");
  }
}

// A sign or prefix without a digit is no number, "0x" included, since the window ends before any
// digit could follow. A letter needs a hexadecimal prefix to count as a digit, so "1a" fails where
// "$F" passes, and digits outside ASCII, such as U+0661, are refused.
INSTANTIATE_TEST_SUITE_P(Cases, PolarityFailureTest,
                         ::testing::Values(ConvertFailureCase{"Letter", u"p\r\n", u"p"},
                                           ConvertFailureCase{"OnlyLineEnd", u"\r\n", u""},
                                           ConvertFailureCase{"NothingAfterKey", u"", u""},
                                           ConvertFailureCase{"SignAlone", u"-\r\n", u"-"},
                                           ConvertFailureCase{"PrefixAlone", u"$\r\n", u"$"},
                                           ConvertFailureCase{"ZeroX", u"0x", u"0x"},
                                           ConvertFailureCase{"DigitThenLetter", u"1a", u"1a"},
                                           ConvertFailureCase{"DigitThenSign", u"1-", u"1-"},
                                           ConvertFailureCase{"NonAsciiDigit", u"\u0661\r\n", u"\u0661"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
