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
  WriteHeaderText(out);
  EXPECT_EQ(out.Result(), kHeader);

  WriteRowText({u"D:\\a\\acqus", {u"first", u"2024-01-02", u"positive"}, 3}, out);
  // Cut short after AcquDate, with empty comments: the empty value keeps its tab, the lacking one has none.
  WriteRowText({u"D:\\b\\acqus", {u"", u"2024-01-03"}, 2}, out);
  WriteRowText({u"D:\\c\\acqus", {}}, out);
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
  WriteRowText({u"/x/acqus", {u"/x/acqus"}, 1}, out);
  EXPECT_EQ(out.text, u"[/x/acqus]\t/x/acqus\r\n");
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
    WriteRowText({u"p", {c.field, u"last"}, 2}, asValue);
    EXPECT_EQ(asValue.Result(), u"p\t" + std::u16string(c.written) + u"\tlast\r\n") << "value " << ToUtf8(c.field);

    RowTextString asPath;
    WriteRowText({c.field, {u"v"}, 1}, asPath);
    EXPECT_EQ(asPath.Result(), std::u16string(c.written) + u"\tv\r\n")
        << "path " << ToUtf8(c.field);
  }
}

TEST(RowTextTest, AQuotedPathComesAsPathsBetweenTheQuotes) {
  MarkedOut out;
  WriteRowText({u"\"/x\t\"y\"\"/acqus", {}}, out);
  WriteRowText({u"\"\n", {}}, out);
  EXPECT_EQ(out.text, u"\"\"\"[/x\t]\"\"[y]\"\"\"\"[/acqus]\"\r\n\"\"\"[\n]\"\r\n");
}

}  // namespace
}  // namespace quillmere
