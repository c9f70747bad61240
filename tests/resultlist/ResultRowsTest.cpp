// The result list's rows model: placement in caption order, the header sorts and their reverse marker,
// selection and focus that stay with their rows, the first row selected by itself, the in-place edit,
// and the copied text. The caption order handed in stands for the user's locale collation: letters
// alphabetically first, then small before capital, so "b" < "C" where code units put "C" first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "ResultRows.h"

namespace quillmere {
namespace {

using Texts = std::vector<std::u16string>;

char16_t Folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit; }

int Collation(const char16_t* a, const char16_t* b) {
  const std::u16string_view x(a), y(b);
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (Folded(x[i]) != Folded(y[i])) return Folded(x[i]) < Folded(y[i]) ? -1 : 1;
  }
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i]) return x[i] > y[i] ? -1 : 1;  // the small letter first
  }
  return 0;
}

class ResultRowsTest : public ::testing::Test {
 protected:
  ResultRows::Placement Add(std::u16string_view caption, const Texts& values = {}) {
    SpectrumRow row{caption, {}};
    for (const std::u16string& value : values) row.values[row.valueCount++] = value;
    return rows.Append(row);
  }
  // The caption, then the values the row has.
  Texts RowTexts(size_t position) const {
    const SpectrumRow& row = rows.Row(position);
    Texts texts{std::u16string(row.filename)};
    for (size_t i = 0; i < row.valueCount; ++i) texts.emplace_back(row.values[i]);
    return texts;
  }
  Texts Captions() const {
    Texts captions;
    for (size_t i = 0; i < rows.Count(); ++i) captions.emplace_back(rows.Caption(i));
    return captions;
  }
  Texts Column(int column) const {
    Texts texts;
    for (size_t i = 0; i < rows.Count(); ++i) {
      const auto value = rows.Value(i, column);
      texts.push_back(value ? std::u16string(*value) : u"<lacking>");
    }
    return texts;
  }
  std::u16string Copied() const {
    RowTextString text;
    rows.WriteCopiedText(text);
    return text.Result();
  }
  Texts SelectedCaptions() const {
    Texts captions;
    for (size_t position : rows.SelectedPositions()) captions.emplace_back(rows.Caption(position));
    return captions;
  }

  int comparisons = 0;
  ResultRows rows{[this](const char16_t* a, const char16_t* b) {
    ++comparisons;
    return Collation(a, b);
  }};
};

TEST_F(ResultRowsTest, AnAddedRowGoesAfterTheLastCaptionThatIsNotGreater) {
  const struct {
    std::u16string caption;
    size_t position;
  } added[] = {{u"m", 0}, {u"C", 0}, {u"b", 0}, {u"z", 3}, {u"C", 2}, {u"c", 1}, {u"", 0}};
  for (const auto& row : added) {
    const ResultRows::Placement placement = Add(row.caption);
    EXPECT_EQ(placement.position, row.position) << std::string(row.caption.begin(), row.caption.end());
    EXPECT_FALSE(placement.reordered);
  }
  EXPECT_EQ(Captions(), (Texts{u"", u"b", u"c", u"C", u"C", u"m", u"z"}));
}

// A list that re-sorted itself, or searched linearly, for every added row would cost more per row
// the longer it is.
TEST_F(ResultRowsTest, AddingARowTakesABinarySearchWhateverTheLength) {
  constexpr int kRows = 1 << 14;
  for (int i = 0; i < kRows; ++i) {
    const int key = (i * 7919) % kRows;  // every key once, in a scattered order
    const std::string digits = std::to_string(100000 + key);
    comparisons = 0;
    Add(std::u16string(digits.begin(), digits.end()));
    ASSERT_LE(comparisons, 15) << "row " << i;
  }
  EXPECT_EQ(rows.Caption(0), u"100000");
  EXPECT_EQ(rows.Caption(kRows - 1), u"116383");
}

// The rows handed over are views that end with the call: the list keeps texts of its own.
TEST_F(ResultRowsTest, ARowKeepsItsOwnCopiesOfTheTextsItCameWith) {
  std::u16string caption = u"b";
  std::u16string value = u"b1";
  rows.Append(SpectrumRow{caption, {value}, 1});
  caption.assign(40, u'x');
  value.assign(40, u'y');
  Add(u"a", {u"a1", u"a2", u"a3"});
  EXPECT_EQ(RowTexts(0), (Texts{u"a", u"a1", u"a2", u"a3"}));
  EXPECT_EQ(RowTexts(1), (Texts{u"b", u"b1"}));
  EXPECT_EQ(rows.Value(1, 2), std::nullopt);
  EXPECT_THROW(rows.Caption(2), Exception);
}

TEST_F(ResultRowsTest, HeaderClicksSortByCodeUnitsAndReverseOnTheSecondClick) {
  Add(u"b", {u"beta", u"2024-03-01", u"positive"});
  Add(u"C", {u"  ", u"2024-01-01"});
  Add(u"a", {u"alpha", u"2024-02-01", u""});
  rows.SortByColumn(0);
  EXPECT_EQ(Captions(), (Texts{u"C", u"a", u"b"}));
  rows.SortByColumn(0);
  EXPECT_EQ(Captions(), (Texts{u"b", u"a", u"C"}));
  rows.SortByColumn(0);  // the marker was cleared by the second click
  EXPECT_EQ(Captions(), (Texts{u"C", u"a", u"b"}));

  rows.SortByColumn(1);  // a blank text first
  EXPECT_EQ(Column(1), (Texts{u"  ", u"alpha", u"beta"}));
  rows.SortByColumn(3);  // a lacking value before an empty one
  EXPECT_EQ(Column(3), (Texts{u"<lacking>", u"", u"positive"}));
  rows.SortByColumn(3);
  EXPECT_EQ(Column(3), (Texts{u"positive", u"", u"<lacking>"}));
  rows.SortByColumn(2);
  rows.SortByColumn(1);
  rows.SortByColumn(2);  // another column between: ascending again
  EXPECT_EQ(Column(2), (Texts{u"2024-01-01", u"2024-02-01", u"2024-03-01"}));

  // The marker outlives a clearing of the list: the next click on column 2 sorts descending.
  rows.Clear();
  Add(u"x", {u"", u"2024-01-01"});
  Add(u"y", {u"", u"2024-02-01"});
  rows.SortByColumn(2);
  EXPECT_EQ(Column(2), (Texts{u"2024-02-01", u"2024-01-01"}));
}

TEST_F(ResultRowsTest, ACaptionChangeAfterAHeaderSortPutsEveryRowBackIntoCaptionOrder) {
  Add(u"b", {u"1"});
  Add(u"a", {u"2"});
  rows.SortByColumn(1);
  rows.SortByColumn(1);
  ASSERT_EQ(Captions(), (Texts{u"a", u"b"}));  // descending values happen to be caption order
  EXPECT_FALSE(Add(u"c").reordered);

  rows.SortByColumn(0);  // C before c before ... by code units: a, b, c stays; reverse it
  rows.SortByColumn(0);
  ASSERT_EQ(Captions(), (Texts{u"c", u"b", u"a"}));
  const ResultRows::Placement placement = Add(u"B", {u"for B"});
  EXPECT_TRUE(placement.reordered);
  EXPECT_EQ(placement.position, 2u);
  EXPECT_EQ(Captions(), (Texts{u"a", u"b", u"B", u"c"}));
  EXPECT_EQ(RowTexts(2), (Texts{u"B", u"for B"}));
}

TEST_F(ResultRowsTest, SelectionAndFocusStayWithTheirRowsWhenRowsMove) {
  Add(u"m");
  Add(u"q");
  rows.Select(1, true);
  rows.SetFocus(1);
  Add(u"a");  // above both
  Add(u"z");  // below both
  EXPECT_EQ(rows.SelectedPositions(), (std::vector<size_t>{2}));
  EXPECT_EQ(rows.Focus(), 2u);
  EXPECT_TRUE(rows.Selected(2));
  EXPECT_FALSE(rows.Selected(1));

  rows.Select(0, true);
  rows.SortByColumn(0);
  rows.SortByColumn(0);  // z, q, m, a
  EXPECT_EQ(SelectedCaptions(), (Texts{u"q", u"a"}));
  EXPECT_EQ(rows.Focus(), 1u);

  rows.SelectRange(0, 2, true);
  EXPECT_EQ(SelectedCaptions(), (Texts{u"z", u"q", u"m", u"a"}));
  rows.SelectRange(1, 99, false);
  EXPECT_EQ(SelectedCaptions(), (Texts{u"z"}));
  rows.SelectAll(true);
  EXPECT_EQ(rows.SelectedCount(), 4u);
  rows.SelectAll(false);
  EXPECT_EQ(rows.SelectedCount(), 0u);

  rows.Clear();
  EXPECT_EQ(rows.Focus(), std::nullopt);
  EXPECT_EQ(rows.SelectedCount(), 0u);
}

// What the view must move after an insertion: a few selected rows are found by their captions, many
// by looking through the rows below; a row whose caption equals the new one's stays above it.
TEST_F(ResultRowsTest, AnAddedRowMovesDownTheSelectedAndFocusedRowsBelowItOnly) {
  const auto caption = [](int key) {
    const std::string digits = std::to_string(100000 + key);
    return std::u16string(digits.begin(), digits.end());
  };
  for (int key = 0; key < 40000; key += 2) Add(caption(key));  // position = key / 2
  rows.Select(10, true);
  rows.Select(500, true);  // caption 101000, the one added next
  rows.Select(15000, true);
  rows.SetFocus(15000);

  ASSERT_FALSE(Add(caption(1000)).reordered);  // after its equal: at 501
  const ResultRows::Moved few = rows.MovedBy(501);
  EXPECT_EQ(few.selected, (std::vector<size_t>{15001}));
  EXPECT_EQ(few.focus, 15001u);
  EXPECT_EQ(rows.SelectedPositions(), (std::vector<size_t>{10, 500, 15001}));
  EXPECT_EQ(rows.Focus(), 15001u);

  rows.SelectAll(true);
  rows.SetFocus(3);
  ASSERT_FALSE(Add(caption(39995)).reordered);  // the third row from the end
  const ResultRows::Moved many = rows.MovedBy(19999);
  EXPECT_EQ(many.selected, (std::vector<size_t>{20000, 20001}));
  EXPECT_EQ(many.focus, std::nullopt);
  EXPECT_EQ(rows.SelectedCount(), 20001u);  // the new row is not selected
  EXPECT_FALSE(rows.Selected(19999));
}

TEST_F(ResultRowsTest, TheFirstRowAddedIsSelectedWhenAskedUnlessTheUserSelectedFirst) {
  EXPECT_FALSE(rows.FirstRowPending());
  Add(u"m");
  Add(u"a");
  EXPECT_TRUE(rows.FirstRowPending());
  EXPECT_EQ(rows.SelectedCount(), 0u);
  EXPECT_EQ(rows.SelectFirstRow(), 1u);  // the first row added, wherever caption order put it
  EXPECT_EQ(SelectedCaptions(), (Texts{u"m"}));
  EXPECT_EQ(rows.Focus(), 1u);
  EXPECT_EQ(rows.SelectFirstRow(), std::nullopt);  // once

  rows.Clear();
  Add(u"b");
  Add(u"a");
  rows.Select(0, true);
  EXPECT_EQ(rows.SelectFirstRow(), std::nullopt);
  EXPECT_EQ(SelectedCaptions(), (Texts{u"a"}));

  // A row cleared away before the pump is not selected; nor is anything when the list stays empty.
  rows.Clear();
  Add(u"gone");
  rows.Clear();
  EXPECT_EQ(rows.SelectFirstRow(), std::nullopt);
  Add(u"k");
  Add(u"j");
  EXPECT_EQ(rows.SelectFirstRow(), 1u);
}

TEST_F(ResultRowsTest, AnEditRenamesTheRowItBeganOnWhereverThatRowIsByThen) {
  Add(u"m", {u"edited"});
  rows.BeginEdit(0);
  Add(u"a", {u"above"});
  Add(u"b", {u"also above"});
  EXPECT_TRUE(rows.EndEdit(u"x"));
  EXPECT_EQ(Captions(), (Texts{u"a", u"b", u"x"}));
  EXPECT_EQ(Column(1), (Texts{u"above", u"also above", u"edited"}));

  rows.BeginEdit(0);
  rows.SortByColumn(0);
  rows.SortByColumn(0);  // x, b, a
  EXPECT_TRUE(rows.EndEdit(u""));
  EXPECT_EQ(Captions(), (Texts{u"", u"b", u"x"}));  // the empty text is a caption too
  EXPECT_EQ(Column(1), (Texts{u"above", u"also above", u"edited"}));

  rows.SortByColumn(1);
  rows.SortByColumn(1);  // edited, also above, above: not caption order
  rows.BeginEdit(1);
  EXPECT_FALSE(rows.EndEdit(u"b"));  // the old text: nothing is sorted
  rows.BeginEdit(1);
  EXPECT_FALSE(rows.EndEdit(std::nullopt));  // cancelled
  EXPECT_EQ(Captions(), (Texts{u"x", u"b", u""}));

  rows.BeginEdit(0);
  rows.Clear();
  Add(u"new");
  EXPECT_FALSE(rows.EndEdit(u"dropped"));  // its row was cleared away
  EXPECT_EQ(Captions(), (Texts{u"new"}));
  EXPECT_FALSE(rows.EndEdit(u"no edit"));
  EXPECT_EQ(Captions(), (Texts{u"new"}));
}

TEST_F(ResultRowsTest, TheCopiedTextHoldsTheSelectedRowsOrAllOfThemInDisplayOrder) {
  const std::u16string header = u"Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n";
  EXPECT_EQ(Copied(), header);
  Add(u"c", {u"third", u"2024", u"positive"});
  Add(u"a", {u"first", u"2024", u"negative"});
  Add(u"b", {u"", u"2024"});
  EXPECT_EQ(Copied(), header + u"a\tfirst\t2024\tnegative\r\nb\t\t2024\r\nc\tthird\t2024\tpositive\r\n");
  rows.Select(2, true);
  rows.Select(1, true);
  EXPECT_EQ(Copied(), header + u"b\t\t2024\r\nc\tthird\t2024\tpositive\r\n");
  rows.SortByColumn(0);
  rows.SortByColumn(0);
  EXPECT_EQ(Copied(), header + u"c\tthird\t2024\tpositive\r\nb\t\t2024\r\n");
}

TEST_F(ResultRowsTest, TextsOfAnySizeAreKeptWhole) {
  const std::u16string huge(300 * 1024, u'p');  // longer than a chunk of the text store
  Add(u"small", {u"v"});
  Add(huge, {u"w"});
  Add(u"after", {u"x"});
  EXPECT_EQ(Captions(), (Texts{u"after", huge, u"small"}));
  EXPECT_EQ(Column(1), (Texts{u"x", u"w", u"v"}));
  EXPECT_EQ(rows.Caption(1).data()[huge.size()], u'\0');
}

}  // namespace
}  // namespace quillmere
