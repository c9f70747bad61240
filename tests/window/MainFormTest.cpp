// The main window as a user meets it: its controls, settings and list columns at their designed
// values, written out here, the layout when resized and at another density, real keys and a real
// header drag, and a search from the window with its states, its pump and its failures, the error
// box included as it stands while it is up.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "GdiScopes.h"
#include "MessagePump.h"
#include "UniqueAny.h"
#include "WideText.h"
#include "WindowTestSupport.h"

namespace quillmere {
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

std::u16string ClassOf(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return FromWide(name);
}

// Where a control stands in its parent's client area: left, top, width, height.
struct Placement {
  int left, top, width, height;
  bool operator==(const Placement&) const = default;
};

Placement PlacementOf(HWND control) {
  const RECT bounds = ClientBounds(control);
  return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

bool HasStyle(HWND window, DWORD style) { return (GetWindowLongW(window, GWL_STYLE) & style) == style; }

// A label stands at its designed place with its designed size, grown to its text's extent in the
// label's own font where the font at hand draws that wider or higher: renderings differ (the 64-bit
// Wine's Tahoma is wider than the designed font, the 32-bit Wine's is not).
Placement LabelPlacement(HWND label, Placement designed) {
  const std::wstring text = AsWide(WindowText(label));
  const ScopedGetDC dc(label);
  const ScopedSelectObject font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
  designed.width = std::max(designed.width, static_cast<int>(extent.cx));
  designed.height = std::max(designed.height, static_cast<int>(extent.cy));
  return designed;
}

// The window's controls in tab order and its two labels, as the user meets them at 96 dots per inch.
TEST_F(MainFormTest, ControlsStandWhereDesignedWithTheirTextsAndStatesInTabOrder) {
  const struct {
    const char* name;
    HWND control;
    const char16_t* className;
    Placement placement;
    const char16_t* text;
    bool enabled;
  } controls[] = {
      {"JvDirectoryEdit", Form().JvDirectoryEdit.Handle(), u"Edit", {24, 24, 409, 21}, u"", true},
      {"btnSearch", Form().btnSearch, u"Button", {335, 57, 105, 41}, u"Search", true},
      {"edSearchText", Form().edSearchText, u"Edit", {112, 66, 217, 21}, u"", true},
      {"btnOpenInFlex", Form().btnOpenInFlex, u"Button", {548, 366, 192, 41}, u"Open in FlexAnalysis", false},
      {"JvListView1", List(), u"SysListView32", {24, 104, 716, 243}, u"", true},
      {"Label1", Form().Label1, u"Static", LabelPlacement(Form().Label1, {24, 8, 49, 13}), u"Start Path",
       true},
      {"Label2", Form().Label2, u"Static", LabelPlacement(Form().Label2, {32, 72, 54, 13}), u"Search for:",
       true},
  };
  for (const auto& c : controls) {
    ASSERT_TRUE(c.control) << c.name;
    EXPECT_EQ(GetParent(c.control), Form().Handle()) << c.name;
    EXPECT_EQ(ClassOf(c.control), c.className) << c.name;
    EXPECT_EQ(PlacementOf(c.control), c.placement) << c.name;
    EXPECT_EQ(WindowText(c.control), c.text) << c.name;
    EXPECT_EQ(IsWindowEnabled(c.control) != FALSE, c.enabled) << c.name;
    EXPECT_TRUE(IsWindowVisible(c.control)) << c.name;
  }

  // The start directory field is not typable; the search text field is. Both buttons are command
  // links and neither is a default button; the labels take no focus.
  EXPECT_TRUE(HasStyle(Form().JvDirectoryEdit.Handle(), ES_READONLY));
  EXPECT_FALSE(HasStyle(Form().edSearchText, ES_READONLY));
  for (HWND button : {Form().btnSearch.Handle(), Form().btnOpenInFlex.Handle()}) {
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_COMMANDLINK);
  }
  EXPECT_FALSE(HasStyle(Form().Label1, WS_TABSTOP));
  EXPECT_FALSE(HasStyle(Form().Label2, WS_TABSTOP));

  // Field, Search, search text, Open, list, and round again; the focus starts in the field.
  EXPECT_EQ(GetFocus(), Form().JvDirectoryEdit.Handle());
  const HWND tabOrder[] = {Form().btnSearch, Form().edSearchText, Form().btnOpenInFlex, List(),
                           Form().JvDirectoryEdit.Handle()};
  EnableWindow(Form().btnOpenInFlex, TRUE);  // a disabled control is passed over
  HWND at = Form().JvDirectoryEdit.Handle();
  for (HWND next : tabOrder) {
    at = GetNextDlgTabItem(Form().Handle(), at, FALSE);
    EXPECT_EQ(at, next);
  }
}

TEST_F(MainFormTest, TheWindowHasItsCaptionClientAreaFrameFontAndIcon) {
  HWND window = Form().Handle();
  EXPECT_EQ(WindowText(window).rfind(u"Quillmere - ", 0), 0u);
  EXPECT_GT(WindowText(window).size(), std::u16string(u"Quillmere - ").size());
  EXPECT_EQ(ClientSize(window).cx, 765);
  EXPECT_EQ(ClientSize(window).cy, 415);
  EXPECT_TRUE(HasStyle(window, WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CAPTION));
  EXPECT_FALSE(HasStyle(window, WS_MAXIMIZE) || HasStyle(window, WS_MINIMIZE));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);  // its own taskbar button
  EXPECT_FALSE(GetMenu(window));
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));

  // Every control takes the window's font, Tahoma of 8 points: 11 pixels high.
  for (HWND control :
       {Form().JvDirectoryEdit.Handle(), Form().btnSearch.Handle(), Form().edSearchText.Handle(),
        Form().btnOpenInFlex.Handle(), List(), Form().Label1.Handle(), Form().Label2.Handle()}) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  }

  const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  const UniqueBitmap colourBitmap(info.hbmColor);
  const UniqueBitmap maskBitmap(info.hbmMask);
  BITMAP colour{};
  GetObjectW(colourBitmap.Get(), sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  EXPECT_EQ(colour.bmBitsPixel, 32);
}

void MoveMouse(POINT screen, DWORD buttons) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  SendInput(1, &input, sizeof(INPUT));
}

// Real mouse input: press on the middle of header item from, move in steps onto item to, release.
void DragHeader(HWND header, int from, int to) {
  RECT start, end;
  Header_GetItemRect(header, from, &start);
  Header_GetItemRect(header, to, &end);
  POINT a{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
  POINT b{end.right - 5, (end.top + end.bottom) / 2};
  ClientToScreen(header, &a);
  ClientToScreen(header, &b);
  auto settle = [] { PumpFor(50); };
  MoveMouse(a, 0);
  settle();
  MoveMouse(a, MOUSEEVENTF_LEFTDOWN);
  // The header holds the mouse from its press to its release: the drag ends once it lets go.
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() == header; })) << "the header never took the press";
  for (int step = 1; step <= 10; ++step) {
    MoveMouse({a.x + (b.x - a.x) * step / 10, a.y}, 0);
    settle();
  }
  MoveMouse(b, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() != header; })) << "the header never took the release";
}

// Report view, several rows selectable, captions editable in place, the selection drawn only while
// the list has the focus and only in the Filename cell, headers that sort on a click but cannot be
// dragged into another order, no grid lines, check boxes or images.
TEST_F(MainFormTest, TheListIsAReportOfFourFixedColumnsWithEditableCaptions) {
  const LONG style = GetWindowLongW(List(), GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_EDITLABELS);
  EXPECT_FALSE(style & LVS_SHOWSELALWAYS);
  EXPECT_FALSE(style & LVS_SINGLESEL);
  EXPECT_FALSE(style & (LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER));
  EXPECT_FALSE(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING));
  const DWORD extended = ListView_GetExtendedListViewStyle(List());
  EXPECT_FALSE(extended & LVS_EX_FULLROWSELECT);
  EXPECT_FALSE(extended & LVS_EX_HEADERDRAGDROP);
  EXPECT_FALSE(extended & (LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES));
  EXPECT_FALSE(ListView_GetImageList(List(), LVSIL_SMALL));
  HWND header = ListView_GetHeader(List());
  EXPECT_TRUE(HasStyle(header, HDS_BUTTONS));
  EXPECT_TRUE(IsWindowVisible(header));

  const struct {
    const wchar_t* caption;
    int width;
  } columns[] = {{L"Filename", 350}, {L"Comments 1-3", 200}, {L"AcquDate", 80}, {L"Polarity", 60}};
  ASSERT_EQ(Header_GetItemCount(header), 4);
  for (int i = 0; i < 4; ++i) {
    wchar_t text[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_IMAGE;
    column.pszText = text;
    column.cchTextMax = 32;
    ASSERT_TRUE(ListView_GetColumn(List(), i, &column));
    EXPECT_STREQ(text, columns[i].caption);
    EXPECT_EQ(column.cx, columns[i].width) << i;
    EXPECT_EQ(column.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE), LVCFMT_LEFT) << i;
  }

  // The user drags the Filename header past Polarity with the mouse: the columns stay in place.
  SetForegroundWindow(Form().Handle());
  DragHeader(header, 0, 3);
  int order[4] = {};
  ASSERT_TRUE(ListView_GetColumnOrderArray(List(), 4, order));
  EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MainFormTest, ResizingMovesTheOpenButtonWithTheCornerAndResizesTheList) {
  RECT window;
  GetWindowRect(Form().Handle(), &window);
  SetWindowPos(Form().Handle(), nullptr, 0, 0, window.right - window.left - 40,
               window.bottom - window.top - 30, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PlacementOf(Form().btnOpenInFlex), (Placement{508, 336, 192, 41}));
  EXPECT_EQ(PlacementOf(List()), (Placement{24, 104, 676, 213}));
  EXPECT_EQ(PlacementOf(Form().btnSearch), (Placement{335, 57, 105, 41}));
  EXPECT_EQ(PlacementOf(Form().edSearchText), (Placement{112, 66, 217, 21}));
  EXPECT_EQ(PlacementOf(Form().JvDirectoryEdit.Handle()), (Placement{24, 24, 409, 21}));
  EXPECT_EQ(PlacementOf(Form().Label1).left, 24);
  EXPECT_EQ(PlacementOf(Form().Label2).top, 72);
}

// At 144 dots per inch every position, size, width and the font are half as large again; halves
// round up. The labels grow where their text is wider in the font of 16 pixels.
TEST(MainFormAtOtherDensity, ScalesEveryPositionSizeAndTheFont) {
  TApplication application;
  TfrmMain form(application, 144);
  EXPECT_EQ(ClientSize(form.Handle()).cx, 1148);
  EXPECT_EQ(ClientSize(form.Handle()).cy, 623);
  const struct {
    const char* name;
    HWND control;
    Placement placement;
  } controls[] = {
      {"JvDirectoryEdit", form.JvDirectoryEdit.Handle(), {36, 36, 614, 32}},
      {"btnSearch", form.btnSearch, {503, 86, 158, 62}},
      {"edSearchText", form.edSearchText, {168, 99, 326, 32}},
      {"btnOpenInFlex", form.btnOpenInFlex, {822, 549, 288, 62}},
      {"JvListView1", form.JvListView1.Handle(), {36, 156, 1074, 365}},
      {"Label1", form.Label1, LabelPlacement(form.Label1, {36, 12, 74, 20})},
      {"Label2", form.Label2, LabelPlacement(form.Label2, {48, 108, 81, 20})},
  };
  for (const auto& c : controls) EXPECT_EQ(PlacementOf(c.control), c.placement) << c.name;
  const int widths[] = {525, 300, 120, 90};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ListView_GetColumnWidth(form.JvListView1.Handle(), i), widths[i]);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.btnSearch, WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -16);
}

TEST_F(MainFormTest, SearchDisablesItselfShowsTheHourglassAndReadsTheFieldAtEachFile) {
  for (const char16_t* folder : {u"one", u"two", u"three"}) {
    tree.Write(std::u16string(folder) + u"/acqus", Acqus("word", "2024-01-01", "1"));
  }
  bool searchEnabled = true, openEnabled = true, busy = false;
  Pointer pointer = Pointer::Other;
  atNextPump.Queue([&] {
    searchEnabled = IsWindowEnabled(Form().btnSearch);
    openEnabled = IsWindowEnabled(Form().btnOpenInFlex);
    busy = Form().Busy();
    pointer = BackgroundPointer(Form().Handle());
    // Asked anew for every file: the text standing in the field now is the one that is sought.
    SetWindowTextW(Form().edSearchText, L"WORD");
  });
  Search(tree.Root(), u"no such text");
  EXPECT_FALSE(searchEnabled);
  EXPECT_FALSE(openEnabled);
  EXPECT_TRUE(busy);
  EXPECT_EQ(pointer, Pointer::Hourglass);

  EXPECT_EQ(Captions().size(), 3u);
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_TRUE(IsWindowEnabled(Form().btnOpenInFlex));
  EXPECT_FALSE(Form().Busy());
  EXPECT_EQ(BackgroundPointer(Form().Handle()), Pointer::Arrow);
  // The fields keep their own pointer: the window leaves it to them.
  EXPECT_FALSE(SendMessageW(Form().Handle(), WM_SETCURSOR,
                            reinterpret_cast<WPARAM>(Form().edSearchText.Handle()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

  // Open stays enabled while the next search refills the list, and is off when it finds nothing.
  atNextPump.Queue([&] { openEnabled = IsWindowEnabled(Form().btnOpenInFlex); });
  Search(tree.Root(), u"nothing like this");
  EXPECT_TRUE(openEnabled);
  EXPECT_TRUE(Captions().empty());
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

// UI automation and macro tools click by posting BM_CLICK; a second click posted behind the first
// reaches the window in the running search's first pump (Wine reports the click of the disabled
// button too) and starts nothing: every spectrum is listed once and Search stays off to the end.
TEST_F(MainFormTest, AClickQueuedBehindARunningSearchStartsNothing) {
  std::vector<std::u16string> paths;
  for (int i = 10; i < 40; ++i) {
    paths.push_back(tree.Write(u"run" + FromWide(std::to_wstring(i)) + u"/acqus", Acqus("x", "d", "1")));
  }
  Form().SetStartDirectory(tree.Root());
  SetWindowTextW(Form().edSearchText, L"##TITLE");
  int requests = 0, searchEnabledAtRequests = 0;
  {
    AtTextRequest during(Form().edSearchText, [&](int) {
      ++requests;
      if (IsWindowEnabled(Form().btnSearch)) ++searchEnabledAtRequests;
    });
    PostMessageW(Form().btnSearch, BM_CLICK, 0, 0);
    PostMessageW(Form().btnSearch, BM_CLICK, 0, 0);
    Pump();
  }
  EXPECT_EQ(requests, 1 + 30) << "one search: the text at its start, then at each file";
  EXPECT_EQ(searchEnabledAtRequests, 0);
  EXPECT_EQ(Captions(), paths);
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_FALSE(Form().Busy());
}

TEST_F(MainFormTest, SearchWithoutStartDirectoryOnlyClearsTheList) {
  Form().JvListView1.AddRow({u"left from before", {}});
  Search(u"");
  EXPECT_TRUE(Captions().empty());
  EXPECT_TRUE(IsWindowEnabled(Form().btnSearch));
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

// While the box is up the search has ended: Search is enabled, the arrow is back and Open is
// enabled because rows are listed.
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
  EXPECT_EQ(box.Icon, BoxIcon::Error);
  EXPECT_EQ(box.Buttons, (std::vector<std::u16string>{u"OK"}));
  EXPECT_TRUE(box.SearchEnabled);
  EXPECT_TRUE(box.OpenEnabled);
  EXPECT_EQ(box.WindowPointer, Pointer::Arrow);

  ASSERT_EQ(Captions().size(), 5u);
  const SpectrumRow& part = Form().JvListView1.Row(4);
  EXPECT_EQ(part.filename, tree.Path(u"hit5/acqus"));
  ASSERT_EQ(part.valueCount, 2u);
  EXPECT_EQ(part.values[0], u"broken");
  EXPECT_EQ(part.values[1], u"2024-02-05");
  EXPECT_EQ(Column(3)[4], u"");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form().JvListView1.Row(i).valueCount, 3u);
}

// A file that cannot be opened ends the search before it makes a row: while the box is up, Open is
// already off again although the search before had turned it on.
TEST_F(MainFormTest, AFileThatCannotBeOpenedLeavesOpenDisabledWhileTheBoxIsUp) {
  const std::u16string path = tree.Write(u"only/acqus", Acqus("x", "2024-01-01", "1"));
  Search(tree.Root());
  ASSERT_TRUE(IsWindowEnabled(Form().btnOpenInFlex));

  // Written by another program that shares nothing.
  const UniqueKernelHandle writer(
      CreateFileW(AsWide(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(writer);
  Search(tree.Root());
  const std::vector<ErrorBox> seen = boxes.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text.rfind(u"Datei " + path + u" kann nicht geöffnet werden. ", 0), 0u);
  EXPECT_EQ(seen[0].Icon, BoxIcon::Error);
  EXPECT_TRUE(seen[0].SearchEnabled);
  EXPECT_FALSE(seen[0].OpenEnabled);
  EXPECT_EQ(seen[0].WindowPointer, Pointer::Arrow);
  EXPECT_TRUE(Captions().empty());
}

TEST_F(MainFormTest, AFolderThatCannotBeListedIsShownInTheErrorBox) {
  Search(tree.Path(u"missing"));
  const std::vector<ErrorBox> seen = boxes.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].Text.find(tree.Path(u"missing")), std::u16string::npos);
  EXPECT_EQ(seen[0].Icon, BoxIcon::Error);
  EXPECT_TRUE(seen[0].SearchEnabled);
  EXPECT_EQ(seen[0].WindowPointer, Pointer::Arrow);
  EXPECT_TRUE(Captions().empty());
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
}

// Real key presses, through the same queue and dialog manager that a user's keys go through.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(MainFormTest, EnterInTheSearchFieldStartsNoSearch) {
  tree.Write(u"a/acqus", Acqus("x", "2024-01-01", "1"));
  Form().SetStartDirectory(tree.Root());
  SetForegroundWindow(Form().Handle());
  SetFocus(Form().edSearchText);
  ASSERT_EQ(GetFocus(), Form().edSearchText);
  // The typed text would find the file; the X typed after Enter shows that Enter has been handled.
  PressKeys({'S', 'P', 'E', 'C', VK_RETURN, 'X'});
  // The application's own pump: Enter reaches the window as the event loop hands it on. Pumped until
  // the X has arrived, however long the system takes to deliver the keys; the bound only ends a wait
  // for keys that never come.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (WindowText(Form().edSearchText).size() < 5 && std::chrono::steady_clock::now() < deadline) {
    Pump();
    Sleep(10);
  }
  EXPECT_EQ(WindowText(Form().edSearchText), u"specx");
  EXPECT_TRUE(Captions().empty());
  EXPECT_FALSE(IsWindowEnabled(Form().btnOpenInFlex));
  EXPECT_EQ(GetFocus(), Form().edSearchText);
}

std::u16string StoredLastPath() {
  wchar_t buffer[512] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Quillmere", L"LastPath", RRF_RT_REG_SZ, nullptr, buffer,
                   &size) != ERROR_SUCCESS) {
    return u"<nothing stored>";
  }
  return FromWide(buffer);
}

// The close request is handled at the search's first pump, before the walk; what it stored is
// looked at in the pump after it, while the search still runs.
TEST_F(MainFormTest, ClosingDuringASearchStoresAtOnceAndEndsWhenTheSearchHasEnded) {
  for (const char16_t* folder : {u"a", u"b", u"c"})
    tree.Write(std::u16string(folder) + u"/acqus", Acqus("x", "d", "1"));
  bool terminatedDuringSearch = false, busyThen = false;
  std::u16string storedThen;
  size_t rowsThen = 99;
  PostMessageW(Form().Handle(), WM_CLOSE, 0, 0);
  atNextPump.Queue([&] {
    terminatedDuringSearch = application.Terminated();
    busyThen = Form().Busy();
    storedThen = StoredLastPath();
    rowsThen = Captions().size();
  });
  Search(tree.Root());
  EXPECT_TRUE(terminatedDuringSearch);
  EXPECT_TRUE(busyThen);
  EXPECT_EQ(storedThen, tree.Root());
  EXPECT_EQ(rowsThen, 0u);
  EXPECT_EQ(Captions().size(), 3u);  // the search ran to its end
  EXPECT_TRUE(IsWindowVisible(Form().Handle()));
  EXPECT_TRUE(application.Terminated());
}

// Tab and Shift+Tab move through the controls in tab order, passing over the disabled Open button,
// and select the whole text of a field they land on; neither button becomes a default button on the
// way, so Enter in a field clicks nothing, while Enter and Space click a focused button. The focus
// comes back where it was when the window is activated again.
TEST_F(MainFormTest, TheKeyboardMovesTheFocusInTabOrderAndClicksOnlyAFocusedButton) {
  tree.Write(u"a/acqus", Acqus("x", "2024-01-01", "1"));
  Form().SetStartDirectory(tree.Root());
  SetWindowTextW(Form().edSearchText, L"##TITLE");
  SetForegroundWindow(Form().Handle());
  SetFocus(Form().JvDirectoryEdit.Handle());
  const auto press = [&](std::initializer_list<WORD> chord) {
    std::vector<INPUT> inputs;
    for (WORD key : chord) inputs.push_back({INPUT_KEYBOARD, {.ki = {key, 0, 0, 0, 0}}});
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) {
      inputs.push_back({INPUT_KEYBOARD, {.ki = {*key, 0, KEYEVENTF_KEYUP, 0, 0}}});
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump();
    return GetFocus();
  };
  EXPECT_EQ(press({VK_TAB}), Form().btnSearch.Handle());
  EXPECT_EQ(press({VK_TAB}), Form().edSearchText.Handle());
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(Form().edSearchText, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 7u);
  EXPECT_EQ(press({VK_TAB}), List());
  EXPECT_EQ(press({VK_TAB}), Form().JvDirectoryEdit.Handle());
  EXPECT_EQ(press({VK_SHIFT, VK_TAB}), List());
  EXPECT_EQ(press({VK_SHIFT, VK_TAB}), Form().edSearchText.Handle());
  for (HWND button : {Form().btnSearch.Handle(), Form().btnOpenInFlex.Handle()}) {
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_COMMANDLINK);
  }
  press({VK_RETURN});
  EXPECT_TRUE(Captions().empty()) << "Enter in the search text field";

  SetFocus(Form().btnSearch);
  press({VK_RETURN});
  EXPECT_EQ(Captions(), std::vector<std::u16string>{tree.Path(u"a/acqus")}) << "Enter on Search";
  Form().JvListView1.Clear();
  SetFocus(Form().btnSearch);
  press({VK_SPACE});
  EXPECT_EQ(Captions(), std::vector<std::u16string>{tree.Path(u"a/acqus")}) << "Space on Search";

  SetFocus(Form().edSearchText);
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  Pump();
  SetForegroundWindow(Form().Handle());
  SetActiveWindow(Form().Handle());
  Pump();
  EXPECT_EQ(GetFocus(), Form().edSearchText.Handle());
  DestroyWindow(other);
}

}  // namespace
}  // namespace quillmere
