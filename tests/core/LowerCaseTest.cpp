// Letter case as the search folds it: the platform's tables, one unit to one.
#include <gtest/gtest.h>

#include <string>

#include "LowerCase.h"

namespace quillmere {
namespace {

TEST(LowerCaseTest, SimpleMappingOneUnitToOne) {
  // ASCII, Latin-1, Greek final and plain sigma, Cyrillic, Roman numeral, fullwidth; unmapped units and
  // surrogates stay.
  EXPECT_EQ(LowerCase(u"AZaz\u00C4\u00DE\u00DF\u03A3\u03C2\u0416\u2160\uFF21"),
            u"azaz\u00E4\u00FE\u00DF\u03C3\u03C2\u0436\u2170\uFF41");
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

}  // namespace
}  // namespace quillmere
