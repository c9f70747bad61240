// The fid path that Open in FlexAnalysis hands over for a row's caption.
#include <gtest/gtest.h>

#include "OpenInFlex.h"
#include "Utf.h"

namespace quillmere {
namespace {

TEST(GetFidPath, ReplacesTheLastAcqusWithFid) {
  const struct {
    std::u16string caption;
    std::u16string path;
  } cases[] = {
      {u"C:\\data\\run1\\0_A1\\1\\1SLin\\acqus", u"C:\\data\\run1\\0_A1\\1\\1SLin\\fid"},
      // A folder named after the file keeps its name.
      {u"C:\\acqus-runs\\acqus\\1SLin\\acqus", u"C:\\acqus-runs\\acqus\\1SLin\\fid"},
      // Letter case counts: the parameter file itself is handed over.
      {u"C:\\data\\1SLin\\ACQUS", u"C:\\data\\1SLin\\ACQUS"},
      // ... also below a folder named "acqus": that folder's name is never cut.
      {u"D:\\d\\acqus\\1SLin\\ACQUS", u"D:\\d\\acqus\\1SLin\\ACQUS"},
      {u"D:/d/acqus/1SLin/Acqus", u"D:/d/acqus/1SLin/Acqus"},
      {u"", u""},
      // At the very start there is no delimiter in front to remove.
      {u"acqus", u"acqus\\fid"},
  };
  for (const auto& [caption, path] : cases) EXPECT_EQ(GetFidPath(caption), path) << ToUtf8(caption);
}

}  // namespace
}  // namespace quillmere
