// The rows' text form: header, tabs, lacking values against empty ones, quoted fields, and paths kept
// apart.
#include <gtest/gtest.h>

#include <string>

#include "RowText.h"
#include "Utf.h"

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

// A field with a tab or a line break would make cells or rows of its own where the text is pasted, and
// one that begins with a double quote would lose its quotes: such fields are quoted as spreadsheets
// quote a copied cell. Every other field stays as it is, quotes and all.
TEST(RowTextTest, FieldsThatWouldSplitOrLoseTheirQuotesAreQuotedAndNoOtherField) {
  const struct {
    std::u16string_view field, written;
  } cases[] = {
      {u"first\r\n/forged/row\tc\td\tpositive\r\nend", u"\"first\r\n/forged/row\tc\td\tpositive\r\nend\""},
      {u"2\r", u"\"2\r\""},  // a polarity's raw two characters at a line's end
      {u"a\tb", u"\"a\tb\""},
      {u"a\nb", u"\"a\nb\""},
      {u"\t", u"\"\t\""},
      {u"\"", u"\"\"\"\""},
      {u"\"quoted\" start", u"\"\"\"quoted\"\" start\""},
      {u"say \"hi\"\tthere\"", u"\"say \"\"hi\"\"\tthere\"\"\""},
      {u"5\" disc", u"5\" disc"},
      {u"ends \"", u"ends \""},
      {u" \"blank first\"", u" \"blank first\""},
      {u"K\u00e4se | Plate 7", u"K\u00e4se | Plate 7"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    RowTextString asValue;
    RowTextWriter values(asValue);
    values.AppendRow(u"p");
    values.AddValue(std::u16string(c.field));
    values.AddValue(u"last");
    values.Finish();
    EXPECT_EQ(asValue.Result(), std::u16string(kHeader) + u"p\t" + std::u16string(c.written) + u"\tlast\r\n")
        << "value " << ToUtf8(c.field);

    RowTextString asPath;
    RowTextWriter paths(asPath);
    paths.AppendRow(std::u16string(c.field));
    paths.AddValue(u"v");
    paths.Finish();
    EXPECT_EQ(asPath.Result(), std::u16string(kHeader) + std::u16string(c.written) + u"\tv\r\n")
        << "path " << ToUtf8(c.field);
  }
}

TEST(RowTextTest, AQuotedPathComesAsPathsBetweenTheQuotes) {
  MarkedOut out;
  RowTextWriter writer(out);
  writer.AppendRow(u"\"/x\t\"y\"\"/acqus");
  writer.AppendRow(u"\"\n");
  writer.Finish();
  EXPECT_EQ(out.text, std::u16string(kHeader) + u"\"\"\"[/x\t]\"\"[y]\"\"\"\"[/acqus]\"\r\n\"\"\"[\n]\"\r\n");
}

}  // namespace
}  // namespace quillmere
