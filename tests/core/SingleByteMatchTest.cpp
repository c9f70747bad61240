// The byte-level matcher must agree with decoding, normalising and matching the text: checked on
// chosen cases and on random bytes against the decoded path.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "AnsiCodePage.h"
#include "ParameterDecoding.h"
#include "SingleByteMatch.h"
#include "TextMatch.h"

namespace quillmere {
namespace {

using namespace std::string_literals;

// Windows-1252 as the POSIX layer decodes it; the Windows layer's table is the system's.
const std::array<char16_t, 256>& Table() {
  // Built on the first call and kept, since each test asks for it again. The index is the byte's
  // value from 0 to 255, and the entry is the one UTF-16 unit it decodes to.
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> decoded{};
    for (int byte = 0; byte < 256; ++byte) {
      std::u16string unit;
      // Append adds to the end of its output, so unit has to start empty for each byte.
      SystemAnsiCodePage().Append(std::string(1, static_cast<char>(byte)), unit);
      // A byte that decodes to nothing is entered as NUL.
      decoded[byte] = unit.empty() ? u'\0' : unit[0];
    }
    return decoded;
  }();
  return table;
}

// The reference answer: the bytes take the whole route of detection, decoding and text matching,
// with no use of Table() or SingleBytePattern.
bool ByDecoding(const std::string& bytes, const std::u16string& searchText) {
  std::u16string scratch, text;
  DecodeParameterText(DetectEncoding(bytes), SystemAnsiCodePage(), scratch, text);
  return CaseInsensitivePattern(searchText).OccursIn(text);
}

// One case for both routes. The name becomes part of the test's name, so it must be unique and
// hold no blanks or punctuation.
struct ByteCase {
  const char* name;
  std::string bytes;
  std::u16string searchText;
  bool occurs;
};

class SingleByteMatchTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(SingleByteMatchTest, AgreesWithTheDecodedText) {
  const CaseInsensitivePattern pattern(GetParam().searchText);
  const SingleBytePattern bytes(pattern, Table());
  // Stops the case here if the pattern cannot be matched on bytes, as OccursIn would then prove
  // nothing.
  ASSERT_TRUE(bytes.Usable());
  EXPECT_EQ(bytes.OccursIn(GetParam().bytes), GetParam().occurs);
  EXPECT_EQ(ByDecoding(GetParam().bytes, GetParam().searchText), GetParam().occurs);
}

// 86 bytes, with exactly 40 x before the word: a pattern of 40 x, the word and 3 y occurs, while
// one asking for 41 x misses by a single unit.
const std::string kLong = std::string(40, 'x') + "Needle" + std::string(40, 'y');

// Positions matter in the block cases: "def" fills offsets 13 to 15 of 16 bytes, "Needle" after 15
// dots covers 15 to 20 and so straddles offset 16, and after 33 dots it ends with the last of 39
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleByteMatchTest,
    ::testing::Values(ByteCase{"Ascii", "##$CMT1= <Staphylococcus>\r\n", u"STAPHYLOCOCCUS", true},
                      ByteCase{"HighLetters", "\x8A\x9F\xC4", u"\u0161\u00FF\u00E4", true},
                      ByteCase{"EuroSign", "price \x80 5", u"\u20AC 5", true},
                      ByteCase{"NoByteForUnit", "abc", u"a\u0100", false},
                      ByteCase{"StopsAtNul", "abc\0needle"s, u"needle", false},
                      ByteCase{"BeforeNul", "needle\0abc"s, u"needle", true},
                      ByteCase{"SingleUnit", "xyZ", u"z", true},
                      ByteCase{"EndOfSixteen", "0123456789abcdeF", u"def", true},
                      ByteCase{"AcrossBlocks", std::string(15, '.') + "Needle" + std::string(20, '.'),
                               u"needle", true},
                      ByteCase{"AtVeryEnd", std::string(33, '.') + "needlE", u"needle", true},
                      ByteCase{"FirstAndLastMatchOnly",
                               std::string(20, '.') + "nXXXXe" + std::string(20, '.'), u"needle", false},
                      ByteCase{"LongPatternAutomaton", kLong,
                               u"x" + std::u16string(39, u'x') + u"NEEDLE" + std::u16string(3, u'y'), true},
                      ByteCase{"LongPatternMiss", kLong, std::u16string(41, u'x') + u"needle", false},
                      ByteCase{"LongerThanFile", "abc", u"abcd", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleByteMatchTest, LineEndsAndNulInTheSearchTextNeedTheDecodedPath) {
  // The s suffix keeps the NUL and the b after it; a plain literal would end at the NUL.
  for (const auto& searchText : {u"a\r\nb"s, u"a\nb"s, u"a\rb"s, u"a\0b"s}) {
    const CaseInsensitivePattern pattern(searchText);
    EXPECT_FALSE(SingleBytePattern(pattern, Table()).Usable());
  }
}

TEST(SingleByteMatchTest, AgreesOnRandomBytes) {
  std::mt19937 random(1234);
  // A small alphabet with cases, line ends, NUL and high bytes makes matches and near misses common.
  const std::string alphabet = "aAbB\r\n \0\x8A\x9A\xC4\xE4"s;
  // Both bounds are inclusive, hence size() - 1. Empty texts are drawn too. The alphabet has no
  // 0xEF, 0xFE or 0xFF, so no text can begin with a byte order mark.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), textLength(0, 80), searchLength(1, 5);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(textLength(random), ' ');
    for (char& byte : bytes) byte = alphabet[pick(random)];
    std::u16string searchText;
    for (size_t i = searchLength(random); i > 0; --i) {
      const char byte = alphabet[pick(random)];
      // These would make the pattern unusable, as the test above shows. They are dropped without a
      // new draw, so the search text may end up shorter or empty.
      if (byte == '\r' || byte == '\n' || byte == '\0') continue;
      SystemAnsiCodePage().Append(std::string(1, byte), searchText);
    }
    if (searchText.empty()) continue;
    const CaseInsensitivePattern pattern(searchText);
    // Usable() is not checked here, so this relies on the bytes filtered out above.
    ASSERT_EQ(SingleBytePattern(pattern, Table()).OccursIn(bytes), ByDecoding(bytes, searchText))
        << ::testing::PrintToString(bytes) << " " << ::testing::PrintToString(searchText);
  }
}

}  // namespace
}  // namespace quillmere
