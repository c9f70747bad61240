// The result list in the real window: caption order, header sorts and the reverse marker, the first
// row selected by itself, copying, editing the caption in place, and gestures that do nothing.
#include <windows.h>
// The headers below need <windows.h> first.
#include <commctrl.h>

#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere::window::testing {
namespace {

using Texts = std::vector<std::u16string>;

class ResultListTest : public MainFormTest {
 protected:
  // Rows straight through the list's own add operation, values as given.
  void Add(const std::u16string& caption, const Texts& values) {
    Form().JvListView1.AppendRow(caption);
    for (const std::u16string& value : values) Form().JvListView1.AddValue(value);
  }
  void Select(int index) { ListView_SetItemState(List(), index, LVIS_SELECTED, LVIS_SELECTED); }
  int SelectedCount() const { return ListView_GetSelectedCount(List()); }
};

TEST_F(ResultListTest, SearchOrdersByLocaleCollationAndTheHeaderByCodeUnits) {
  tree.Write(u"C/acqus", Acqus("capital", "2024-01-01", "1"));
  tree.Write(u"b/acqus", Acqus("small", "2024-01-02", "0"));
  Search(tree.Root());
  EXPECT_EQ(Captions(), (Texts{tree.Path(u"b/acqus"), tree.Path(u"C/acqus")}));
  EXPECT_EQ(Column(1), (Texts{u"small", u"capital"}));
  EXPECT_EQ(Column(3), (Texts{u"negative", u"positive"}));
  ClickHeader(0);
  EXPECT_EQ(Captions(), (Texts{tree.Path(u"C/acqus"), tree.Path(u"b/acqus")}));
  ClickHeader(0);
  EXPECT_EQ(Captions(), (Texts{tree.Path(u"b/acqus"), tree.Path(u"C/acqus")}));
}

TEST_F(ResultListTest, TheReverseMarkerFollowsTheLastHeaderClickAcrossSearches) {
  tree.Write(u"x/acqus", Acqus("beta", "2024-03-01", "1"));
  tree.Write(u"y/acqus", Acqus("alpha", "2024-01-01", "0"));
  tree.Write(u"z/acqus", Acqus("gamma", "2024-02-01", "1"));
  Search(tree.Root());
  const Texts ascending{u"2024-01-01", u"2024-02-01", u"2024-03-01"};
  const Texts descending(ascending.rbegin(), ascending.rend());
  ClickHeader(2);
  EXPECT_EQ(Column(2), ascending);
  ClickHeader(2);
  EXPECT_EQ(Column(2), descending);
  ClickHeader(2);
  EXPECT_EQ(Column(2), ascending);  // the marker was cleared by the second click
  ClickHeader(3);
  ClickHeader(2);
  EXPECT_EQ(Column(2), ascending);

  ClickHeader(1);
  EXPECT_EQ(Column(1), (Texts{u"alpha", u"beta", u"gamma"}));
  Search(tree.Root());
  EXPECT_EQ(Column(1), (Texts{u"beta", u"alpha", u"gamma"}));  // caption order again
  ClickHeader(1);
  EXPECT_EQ(Column(1), (Texts{u"gamma", u"beta", u"alpha"}));
}

TEST_F(ResultListTest, BlankTextsAndLackingValuesComeFirstAscendingAndLastDescending) {
  Add(u"1", {u"b", u"d", u"positive"});
  Add(u"2", {u"  ", u"d", u"negative"});
  Add(u"3", {u"a", u"d"});
  Add(u"4", {u"", u"d", u"positive"});
  ClickHeader(1);
  // The two blank texts are equal, so their order among themselves is open.
  const Texts comments = Column(1);
  EXPECT_EQ(comments[0].find_first_not_of(u' '), std::u16string::npos);
  EXPECT_EQ(comments[1].find_first_not_of(u' '), std::u16string::npos);
  EXPECT_EQ((Texts{comments[2], comments[3]}), (Texts{u"a", u"b"}));
  ClickHeader(1);
  const Texts reversed = Column(1);
  EXPECT_EQ((Texts{reversed[0], reversed[1]}), (Texts{u"b", u"a"}));
  EXPECT_EQ(reversed[2].find_first_not_of(u' '), std::u16string::npos);
  EXPECT_EQ(reversed[3].find_first_not_of(u' '), std::u16string::npos);

  ClickHeader(3);
  EXPECT_EQ(Captions()[0], u"3");
  EXPECT_EQ(Column(3)[1], u"negative");
  ClickHeader(3);
  EXPECT_EQ(Captions()[3], u"3");
  EXPECT_EQ(Column(3)[2], u"negative");

  // A caption change after a header sort puts the whole list back into caption order.
  Add(u"0", {});
  EXPECT_EQ(Captions(), (Texts{u"0", u"1", u"2", u"3", u"4"}));
}

TEST_F(ResultListTest, TheFirstRowAddedIsSelectedAndFocusedAtTheNextPump) {
  Add(u"m", {});
  Add(u"a", {});
  EXPECT_EQ(SelectedCount(), 0);
  Pump();
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_TRUE(Form().JvListView1.Selected(1));
  EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 1);

  // Selection and focus stay with their rows when rows are put in front of them.
  Add(u"0", {});
  EXPECT_TRUE(Form().JvListView1.Selected(2));
  EXPECT_EQ(Form().JvListView1.Caption(2), u"m");
  EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 2);

  // A search with hits selects the first hit found; one without leaves no selection.
  tree.Write(u"k/acqus", Acqus("x", "d", "1"));
  Search(tree.Root());
  Pump();
  ASSERT_EQ(Captions().size(), 1u);
  EXPECT_TRUE(Form().JvListView1.Selected(0));
  Search(tree.Root(), u"not there");
  Pump();
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(ResultListTest, AFirstRowIsNotSelectedWhenTheUserSelectedFirst) {
  Add(u"b", {});
  Add(u"a", {});
  Select(0);
  Pump();
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_TRUE(Form().JvListView1.Selected(0));
}

TEST_F(ResultListTest, CtrlCCopiesTheSelectedRowsOrAllOfThemWithTheHeaderLine) {
  const std::u16string header = u"Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n";
  PressCtrlC();
  EXPECT_EQ(ClipboardText(), header);

  Add(u"c", {u"third", u"2024", u"positive"});
  Add(u"a", {u"first", u"2024", u"negative"});
  Add(u"b", {u"", u"2024"});
  Pump();
  ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
  PressCtrlC();
  EXPECT_EQ(ClipboardText(),
            header + u"a\tfirst\t2024\tnegative\r\nb\t\t2024\r\nc\tthird\t2024\tpositive\r\n");

  Select(2);
  Select(1);
  PressCtrlC();
  EXPECT_EQ(ClipboardText(), header + u"b\t\t2024\r\nc\tthird\t2024\tpositive\r\n");

  // Only the release of C counts.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  SendMessageW(List(), WM_KEYDOWN, 'C', 1);
  EXPECT_EQ(ClipboardText(), u"");
}

TEST_F(ResultListTest, AnAcceptedEditSetsTheCaptionAndKeepsCaptionOrder) {
  Add(u"b", {u"kept"});
  Add(u"a", {});
  Add(u"c", {});
  const auto edit = [&](int index, const wchar_t* text, WPARAM key) {
    SetFocus(List());
    HWND editor = ListView_EditLabel(List(), index);
    ASSERT_TRUE(editor);
    SetWindowTextW(editor, text);
    SendMessageW(editor, WM_KEYDOWN, key, 1);
    Pump();
  };
  edit(1, L"", VK_RETURN);
  EXPECT_EQ(Captions(), (Texts{u"", u"a", u"c"}));
  EXPECT_EQ(Column(1), (Texts{u"kept", u"", u""}));

  ClickHeader(0);
  ClickHeader(0);            // descending: c, a, ""
  edit(1, L"a", VK_RETURN);  // the old text: nothing is sorted
  EXPECT_EQ(Captions(), (Texts{u"c", u"a", u""}));
  edit(0, L"zz", VK_ESCAPE);
  EXPECT_EQ(Captions(), (Texts{u"c", u"a", u""}));
  edit(0, L"0", VK_RETURN);
  EXPECT_EQ(Captions(), (Texts{u"", u"0", u"a"}));
}

TEST_F(ResultListTest, DoubleClickAndEnterDoNothing) {
  Add(u"a", {u"x"});
  Add(u"b", {u"y"});
  Pump();
  SetFocus(List());
  RECT row;
  ListView_GetItemRect(List(), 1, &row, LVIR_LABEL);
  const LPARAM at = MAKELPARAM(row.left + 4, (row.top + row.bottom) / 2);
  PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(List(), WM_LBUTTONUP, 0, at);
  PostMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(List(), WM_LBUTTONUP, 0, at);
  PostMessageW(List(), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(List(), WM_KEYUP, VK_RETURN, 0xC0000001);
  Pump();
  EXPECT_EQ(Captions(), (Texts{u"a", u"b"}));
  EXPECT_EQ(Column(1), (Texts{u"x", u"y"}));
  EXPECT_FALSE(ListView_GetEditControl(List()));
}

}  // namespace
}  // namespace quillmere::window::testing
