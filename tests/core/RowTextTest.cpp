// The rows' text form: header, tabs, lacking values against empty ones, and paths kept apart.
#include <gtest/gtest.h>

#include <string>

#include "RowText.h"

namespace quillmere {
namespace {

constexpr std::u16string_view kHeader = u"Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n";

TEST(RowTextTest, HeaderLineThenOneLinePerRowWithTheValuesItHas) {
  RowTextString out;
  RowTextWriter writer(out);
  EXPECT_EQ(out.Result(), kHeader);  // before any row, so a search without hits still shows it

  writer.AppendRow(u"D:\\a\\acqus");
  for (const char16_t* value : {u"first", u"2024-01-02", u"positive"}) writer.AddValue(value);
  // Cut short after AcquDate, with empty comments: the empty value keeps its tab, the lacking one has none.
  writer.AppendRow(u"D:\\b\\acqus");
  writer.AddValue(u"");
  writer.AddValue(u"2024-01-03");
  writer.AppendRow(u"D:\\c\\acqus");
  writer.Finish();
  EXPECT_EQ(out.Result(), std::u16string(kHeader) +
                              u"D:\\a\\acqus\tfirst\t2024-01-02\tpositive\r\n"
                              u"D:\\b\\acqus\t\t2024-01-03\r\n"
                              u"D:\\c\\acqus\r\n");
}

// Records which pieces were handed over as paths.
class MarkedOut final : public RowTextOut {
 public:
  void Text(std::u16string_view piece) override { text += piece; }
  void Path(std::u16string_view path) override { text.append(u"[").append(path).append(u"]"); }

  std::u16string text;
};

TEST(RowTextTest, OnlyThePathsComeAsPaths) {
  MarkedOut out;
  RowTextWriter writer(out);
  writer.AppendRow(u"/x/acqus");
  writer.AddValue(u"/x/acqus");
  writer.Finish();
  EXPECT_EQ(out.text, std::u16string(kHeader) + u"[/x/acqus]\t/x/acqus\r\n");
}

}  // namespace
}  // namespace quillmere
