// The trimming of the systems' error texts: trailing blanks, control characters and full stops go.
#include <gtest/gtest.h>

#include "Errors.h"

namespace quillmere {
namespace {

TEST(TrimErrorText, DropsTrailingBlanksControlCharactersAndFullStops) {
  EXPECT_EQ(TrimErrorText(u"No such file. \r\n"), u"No such file");
  EXPECT_EQ(TrimErrorText(u"Version 1.2 ..\t."), u"Version 1.2");  // inner full stops stay
  EXPECT_EQ(TrimErrorText(u" . "), u"");
  EXPECT_EQ(TrimErrorText(u"Kept as it is"), u"Kept as it is");
}

}  // namespace
}  // namespace quillmere
