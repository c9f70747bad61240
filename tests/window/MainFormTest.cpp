// The main window as a user meets it: its controls from the description, the layout when resized
// and at another density, and a search from the window with its states, its pump and its failures.
#include <windows.h>
// The headers below need <windows.h> first.
#include <commctrl.h>

#include "Layout.h"
#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere::window::testing {
namespace {

RECT ClientBounds(HWND control) {
  RECT bounds;
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return {client.right, client.bottom};
}

bool IsLabel(HWND control) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  return lstrcmpiW(className, L"Static") == 0;
}

// Labels may be wider or higher than designed: they grow to hold their text in the font at hand.
void ExpectBounds(HWND control, const RECT& expected, const char* name) {
  const RECT bounds = ClientBounds(control);
  EXPECT_EQ(bounds.left, expected.left) << name;
  EXPECT_EQ(bounds.top, expected.top) << name;
  if (IsLabel(control)) {
    EXPECT_GE(bounds.right - bounds.left, expected.right - expected.left) << name;
    EXPECT_GE(bounds.bottom - bounds.top, expected.bottom - expected.top) << name;
    HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const std::u16string text = WindowText(control);
    SIZE extent{};
    GetTextExtentPoint32W(dc, AsWide(text), static_cast<int>(text.size()), &extent);
    ReleaseDC(control, dc);
    EXPECT_GE(bounds.right - bounds.left, extent.cx) << name;
    return;
  }
  EXPECT_EQ(bounds.right - bounds.left, expected.right - expected.left) << name;
  EXPECT_EQ(bounds.bottom - bounds.top, expected.bottom - expected.top) << name;
}

bool IsCursor(LPCWSTR shape) { return GetCursor() == LoadCursorW(nullptr, shape); }

// What the pointer over the window's own background is now.
bool BackgroundShows(HWND form, LPCWSTR shape) {
  SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return IsCursor(shape);
}

TEST_F(MainFormTest, ControlsStandAsTheDescriptionSaysInTabOrder) {
  EXPECT_EQ(WindowText(Form().Handle()).rfind(u"Quillmere - ", 0), 0u);
  EXPECT_EQ(ClientSize(Form().Handle()).cx, 765);
  EXPECT_EQ(ClientSize(Form().Handle()).cy, 415);
  for (const ControlDescription& control : kControls) {
    HWND child = Form().Control(control.Id);
    ASSERT_TRUE(child);
    ExpectBounds(child, control.Bounds, "");
    EXPECT_EQ(WindowText(child), FromWide(control.Text));
    EXPECT_EQ(IsWindowEnabled(child) != FALSE, control.Enabled);
  }
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
  EXPECT_TRUE(GetWindowLongW(Form().JvDirectoryEdit, GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(GetWindowLongW(Form().btnSearch, GWL_STYLE) & BS_TYPEMASK, BS_COMMANDLINK);

  EXPECT_EQ(GetFocus(), Form().JvDirectoryEdit);
  HWND expected[] = {Form().btnSearch, Form().edSearchText, Form().btnOpenInFlex, List(),
                     Form().JvDirectoryEdit};
  EnableWindow(Form().btnOpenInFlex, TRUE);  // a disabled control is passed over
  HWND at = Form().JvDirectoryEdit;
  for (HWND next : expected) {
    at = GetNextDlgTabItem(Form().Handle(), at, FALSE);
    EXPECT_EQ(at, next);
  }

  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Form().edSearchText, WM_GETFONT, 0, 0)), sizeof(font),
             &font);
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_STREQ(font.lfFaceName, L"Tahoma");

  HWND header = ListView_GetHeader(List());
  const wchar_t* captions[] = {L"Filename", L"Comments 1-3", L"AcquDate", L"Polarity"};
  const int widths[] = {350, 200, 80, 60};
  ASSERT_EQ(Header_GetItemCount(header), 4);
  for (int i = 0; i < 4; ++i) {
    wchar_t text[32] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    Header_GetItem(header, i, &item);
    EXPECT_STREQ(text, captions[i]);
    EXPECT_EQ(ListView_GetColumnWidth(List(), i), widths[i]);
  }
  EXPECT_TRUE(SendMessageW(Form().Handle(), WM_GETICON, ICON_BIG, 0));
}

TEST_F(MainFormTest, ResizingMovesTheOpenButtonWithTheCornerAndResizesTheList) {
  RECT window;
  GetWindowRect(Form().Handle(), &window);
  SetWindowPos(Form().Handle(), nullptr, 0, 0, window.right - window.left - 40,
               window.bottom - window.top - 30, SWP_NOMOVE | SWP_NOZORDER);
  ExpectBounds(Form().btnOpenInFlex, {508, 336, 700, 377}, "btnOpenInFlex");
  ExpectBounds(List(), {24, 104, 700, 317}, "JvListView1");
  ExpectBounds(Form().btnSearch, {335, 57, 440, 98}, "btnSearch");
  ExpectBounds(Form().JvDirectoryEdit, {24, 24, 433, 45}, "JvDirectoryEdit");
  ExpectBounds(Form().Label2, {32, 72, 86, 85}, "Label2");
}

TEST(MainFormAtOtherDensity, ScalesEveryPositionSizeAndTheFont) {
  TApplication application;
  TfrmMain form(application, 144);
  EXPECT_EQ(ClientSize(form.Handle()).cx, 1148);
  EXPECT_EQ(ClientSize(form.Handle()).cy, 623);
  for (const ControlDescription& control : kControls)
    ExpectBounds(form.Control(control.Id), Scale(control.Bounds, 144), "");
  EXPECT_EQ(ListView_GetColumnWidth(form.JvListView1.Handle(), 0), 525);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.btnSearch, WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -16);
}

TEST_F(MainFormTest, SearchDisablesItselfShowsTheHourglassAndReadsTheFieldAtEachFile) {
  for (const char16_t* folder : {u"one", u"two", u"three"}) {
    tree.Write(std::u16string(folder) + u"/acqus", Acqus("word", "2024-01-01", "1"));
  }
  bool searchEnabled = true, openEnabled = true, busy = false, hourglass = false;
  atNextPump.Queue([&] {
    searchEnabled = IsWindowEnabled(Form().btnSearch);
    openEnabled = IsWindowEnabled(Form().btnOpenInFlex);
    busy = Form().Busy();
    hourglass = BackgroundShows(Form().Handle(), IDC_WAIT);
    // Asked anew for every file: the text standing in the field now is the one that is sought.
    SetWindowTextW(Form().edSearchText, L"WORD");
  });
  Search(tree.Root(), u"no such text");
  EXPECT_FALSE(searchEnabled);
  EXPECT_FALSE(openEnabled);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(hourglass);

  EXPECT_EQ(Captions().size(), 3u);
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_TRUE(IsWindowEnabled(Form().btnOpenInFlex));
  EXPECT_FALSE(Form().Busy());
  EXPECT_TRUE(BackgroundShows(Form().Handle(), IDC_ARROW));
  // The fields keep their own pointer: the window leaves it to them.
  EXPECT_FALSE(SendMessageW(Form().Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Form().edSearchText),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

  // Open stays enabled while the next search refills the list, and is off when it finds nothing.
  atNextPump.Queue([&] { openEnabled = IsWindowEnabled(Form().btnOpenInFlex); });
  Search(tree.Root(), u"nothing like this");
  EXPECT_TRUE(openEnabled);
  EXPECT_TRUE(Captions().empty());
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

TEST_F(MainFormTest, SearchWithoutStartDirectoryOnlyClearsTheList) {
  Form().JvListView1.AppendRow(u"left from before");
  Search(u"");
  EXPECT_TRUE(Captions().empty());
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

TEST_F(MainFormTest, AFailingFifthHitLeavesFourRowsAndAPartOneThenTheErrorBox) {
  for (char folder = '1'; folder <= '4'; ++folder) {
    tree.Write(std::u16string(u"hit") + char16_t(folder) + u"/acqus",
               Acqus("fine", "2024-02-0" + std::string(1, folder), "0"));
  }
  tree.Write(u"hit5/acqus", Acqus("broken", "2024-02-05", "ab"));
  Search(tree.Root());
  const ErrorBox box = ExpectOneErrorBox(u"'ab' ist kein gültiger Integerwert.");
  EXPECT_EQ(box.Title, u"window_tests");
  EXPECT_EQ(box.Owner, Form().Handle());

  ASSERT_EQ(Captions().size(), 5u);
  EXPECT_EQ(Form().JvListView1.Row(4).Caption, tree.Path(u"hit5/acqus"));
  EXPECT_EQ(Form().JvListView1.Row(4).Values, (std::vector<std::u16string>{u"broken", u"2024-02-05"}));
  EXPECT_EQ(Column(3)[4], u"");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form().JvListView1.Row(i).Values.size(), 3u);
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_TRUE(IsWindowEnabled(Form().btnOpenInFlex));
  EXPECT_FALSE(Form().Busy());
}

TEST_F(MainFormTest, AFolderThatCannotBeListedIsShownInTheErrorBox) {
  Search(tree.Path(u"missing"));
  const std::vector<ErrorBox> seen = boxes.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].Text.find(tree.Path(u"missing")), std::u16string::npos);
  EXPECT_TRUE(Captions().empty());
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

TEST_F(MainFormTest, EnterInTheSearchFieldStartsNoSearch) {
  tree.Write(u"a/acqus", Acqus("x", "2024-01-01", "1"));
  Form().SetStartDirectory(tree.Root());
  SetWindowTextW(Form().edSearchText, L"##TITLE");
  SetFocus(Form().edSearchText);
  PostMessageW(Form().edSearchText, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(Form().edSearchText, WM_KEYUP, VK_RETURN, 0xC0000001);
  Pump();
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(GetFocus(), Form().edSearchText);
}

TEST_F(MainFormTest, ClosingDuringASearchStoresAtOnceAndEndsWhenTheSearchHasEnded) {
  for (const char16_t* folder : {u"a", u"b", u"c"})
    tree.Write(std::u16string(folder) + u"/acqus", Acqus("x", "d", "1"));
  bool terminatedDuringSearch = false, busyThen = false;
  PostMessageW(Form().Handle(), WM_CLOSE, 0, 0);
  atNextPump.Queue([&] {
    terminatedDuringSearch = application.Terminated();
    busyThen = Form().Busy();
  });
  Search(tree.Root());
  EXPECT_TRUE(terminatedDuringSearch);
  EXPECT_TRUE(busyThen);
  EXPECT_EQ(Captions().size(), 3u);  // the search ran to its end
  EXPECT_TRUE(IsWindowVisible(Form().Handle()));
  EXPECT_TRUE(application.Terminated());
}

}  // namespace
}  // namespace quillmere::window::testing
