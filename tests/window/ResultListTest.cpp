// The result list in the real window: caption order, header sorts and the reverse marker, the first
// row selected by itself, copying (quoted fields too), editing the caption in place, and gestures that
// do nothing.
#include <windows.h>
#include <commctrl.h>

#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere {
namespace {

using Texts = std::vector<std::u16string>;

// Presses and releases one key as the keyboard does; the focused window gets it at the next pump.
void PressKey(WORD key) {
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

class ResultListTest : public MainFormTest {
 protected:
  // Rows straight through the list's own add operation, values as given.
  void Add(const std::u16string& caption, const Texts& values) {
    SpectrumRow row{caption, {}};
    for (const std::u16string& value : values) row.values[row.valueCount++] = value;
    Form().JvListView1.AddRow(row);
  }
  void Select(int index) { ListView_SetItemState(List(), index, LVIS_SELECTED, LVIS_SELECTED); }
  // Opens the caption editor on the row at index, as a click on the focused row's caption does, and
  // types text into it.
  void StartEdit(int index, const wchar_t* text) {
    SetForegroundWindow(Form().Handle());
    SetFocus(List());
    HWND editor = ListView_EditLabel(List(), index);
    ASSERT_TRUE(editor);
    SetWindowTextW(editor, text);
  }
  // A click with the mouse in the middle of a header button, as the user makes it.
  void ClickHeaderWithTheMouse(int column) {
    RECT item;
    Header_GetItemRect(ListView_GetHeader(List()), column, &item);
    MapWindowPoints(ListView_GetHeader(List()), nullptr, reinterpret_cast<POINT*>(&item), 2);
    SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    Pump();
  }
  int SelectedCount() const { return ListView_GetSelectedCount(List()); }
  // Whether the list view shows the row at index selected, and where it shows the focus mark.
  bool ShownSelected(int index) const { return ListView_GetItemState(List(), index, LVIS_SELECTED) != 0; }
  int ShownFocus() const { return ListView_GetNextItem(List(), -1, LVNI_FOCUSED); }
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

// Captions alike but for letter case: the capital comes first, so an order that ignored case and
// kept equal captions as they came would leave it above the small letter.
TEST_F(ResultListTest, CaptionsThatDifferOnlyInCaseTakeTheSmallLetterFirst) {
  Add(u"A", {});
  Add(u"a", {});
  EXPECT_EQ(Captions(), (Texts{u"a", u"A"}));
  ClickHeader(0);  // by code units: A, a
  ASSERT_EQ(Captions(), (Texts{u"A", u"a"}));
  Add(u"B", {});  // the whole list is sorted again
  EXPECT_EQ(Captions(), (Texts{u"a", u"A", u"B"}));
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
  EXPECT_TRUE(ShownSelected(1));
  EXPECT_EQ(ShownFocus(), 1);

  // Selection and focus stay with their rows when rows are put in front of them, and when a header
  // click moves them.
  Add(u"0", {});
  EXPECT_EQ(Captions(), (Texts{u"0", u"a", u"m"}));
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_TRUE(ShownSelected(2));
  EXPECT_EQ(ShownFocus(), 2);
  ClickHeader(0);
  ClickHeader(0);
  EXPECT_EQ(Captions(), (Texts{u"m", u"a", u"0"}));
  EXPECT_EQ(SelectedCount(), 1);
  EXPECT_TRUE(ShownSelected(0));
  EXPECT_EQ(ShownFocus(), 0);
  // What the list reports to Open and Ctrl+C is what it shows.
  EXPECT_TRUE(Form().JvListView1.Selected(0));
  EXPECT_FALSE(Form().JvListView1.Selected(2));

  // A search with hits selects the first hit found; one without leaves no selection.
  tree.Write(u"k/acqus", Acqus("x", "d", "1"));
  Search(tree.Root());
  Pump();
  ASSERT_EQ(Captions().size(), 1u);
  EXPECT_TRUE(ShownSelected(0));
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
  EXPECT_TRUE(ShownSelected(0));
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

// A value with a line break or a tab, pasted into a spreadsheet, would make cells and a row that no file
// has: such a field, and one that begins with a double quote, is one quoted cell; other quotes stay.
TEST_F(ResultListTest, CtrlCQuotesTheFieldsThatWouldMakeCellsOrRowsOfTheirOwn) {
  const std::u16string forged = tree.Write(
      u"forge/acqus",
      "##$CMT1= <first\r\n/forged/row\tc\td\tpositive\r\nend>\r\n##$AQ_DATE= <2024-01-02T03:04>\r\n"
      "##$POLARI= 2\r\n");
  Search(tree.Root(), u"forged");
  Add(u"\"typed\" path", {u"5\" disc", u"2024", u"positive"});
  Pump();
  ASSERT_EQ(Captions(), (Texts{u"\"typed\" path", forged}));
  ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
  PressCtrlC();
  EXPECT_EQ(ClipboardText(),
            u"Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n"
            u"\"\"\"typed\"\" path\"\t5\" disc\t2024\tpositive\r\n" +
                forged + u"\t\"first\r\n/forged/row\tc\td\tpositive\r\nend\"\t2024-01-02\t\"2\r\"\r\n");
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

// The editor stays open while rows are put above its row; Enter renames the row the edit began on.
TEST_F(ResultListTest, AnEditAcceptedAfterRowsWereInsertedAboveItRenamesItsOwnRow) {
  // Found in this order: the start directory's own file first, then those of its subfolders, which
  // sort above it.
  tree.Write(u"acqus", Acqus("edited", "2024-01-01", "1"));
  tree.Write(u"a/acqus", Acqus("above", "2024-01-02", "1"));
  tree.Write(u"b/acqus", Acqus("also above", "2024-01-03", "1"));
  const std::u16string typed = tree.Path(u"elsewhere/acqus");
  std::vector<Texts> captionsAtRequest;
  bool editorClosedBeforeTheLastFile = false;
  {
    AtTextRequest during(Form().edSearchText, [&](int request) {
      captionsAtRequest.push_back(Captions());
      // Enter reaches the editor at the third file's pump, after the second row was put above (the
      // first request is the search's own, at its start).
      if (request == 3) {
        StartEdit(0, AsWide(typed));
        PressKey(VK_RETURN);
      }
      if (request == 4) editorClosedBeforeTheLastFile = !ListView_GetEditControl(List());
    });
    Search(tree.Root());
  }
  ASSERT_EQ(captionsAtRequest.size(), 4u);
  EXPECT_EQ(captionsAtRequest[2], (Texts{tree.Path(u"acqus")}));
  EXPECT_EQ(captionsAtRequest[3].size(), 2u);
  EXPECT_TRUE(editorClosedBeforeTheLastFile);
  EXPECT_EQ(Captions(), (Texts{tree.Path(u"a/acqus"), tree.Path(u"b/acqus"), typed}));
  EXPECT_EQ(Column(1), (Texts{u"above", u"also above", u"edited"}));
  // What Open in FlexAnalysis reads: the typed path is the edited spectrum's caption.
  EXPECT_EQ(Form().JvListView1.Row(2).values[0], u"edited");
  EXPECT_EQ(Form().JvListView1.Caption(2), typed);
}

TEST_F(ResultListTest, AnEditAcceptedAfterTwoHeaderClicksRenamesItsOwnRow) {
  Add(u"b", {u"second"});
  Add(u"C", {u"third"});
  Add(u"a", {u"first"});
  Pump();
  ASSERT_EQ(Captions(), (Texts{u"a", u"b", u"C"}));
  StartEdit(0, L"x");
  ClickHeaderWithTheMouse(0);  // by code units: C, a, b
  ASSERT_EQ(Captions(), (Texts{u"C", u"a", u"b"}));
  // Later than a double click: a second click that sorts descending.
  Sleep(GetDoubleClickTime() + 100);
  ClickHeaderWithTheMouse(0);
  ASSERT_EQ(Captions(), (Texts{u"b", u"a", u"C"}));
  ASSERT_TRUE(ListView_GetEditControl(List())) << "the editor stays open over the header clicks";
  PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(ListView_GetEditControl(List()));
  EXPECT_EQ(Captions(), (Texts{u"b", u"C", u"x"}));
  EXPECT_EQ(Column(1), (Texts{u"second", u"third", u"first"}));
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
}  // namespace quillmere
