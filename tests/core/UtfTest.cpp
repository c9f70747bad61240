// The UTF-8 conversions: lenient encoding for output, the lossless round trip of file names.
#include <gtest/gtest.h>

#include <string>

#include "Utf.h"

namespace quillmere {
namespace {

TEST(Utf8Test, LoneSurrogatesBecomeReplacement) {
  EXPECT_EQ(ToUtf8(u"a\xD800"
                   "b\xDC00\U0001F600\u00E9"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(ToUtf8(u"\xDBFF"), "\xEF\xBF\xBD");
}

TEST(Utf8Test, LenientDecodingReplacesEachByteThatBeginsNoSequence) {
  EXPECT_EQ(FromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80"), u"Gr\u00fc\u00dfe \U0001F600");
  EXPECT_EQ(FromUtf8("a\xff\xc3" "b"), u"a\uFFFD\uFFFDb");  // a lone byte, a cut-off sequence
  EXPECT_EQ(FromUtf8(""), u"");
}

TEST(Utf8Test, FileNamesRoundTripAnyBytes) {
  for (const std::string bytes :
       {"plain", "caf\xC3\xA9", "latin1-\xE9", "\xFF\xFE", "\xED\xA0\x80", "\xF0\x9F\x98\x80"}) {
    EXPECT_EQ(NameToBytes(NameFromBytes(bytes)), bytes);
  }
  EXPECT_EQ(NameFromBytes("caf\xC3\xA9"), u"caf\u00E9");
}

}  // namespace
}  // namespace quillmere
