// The main window: creation from the description table, layout, pointer, focus and message dispatch.
#include "MainForm.h"

#include <commctrl.h>

#include <algorithm>

#include "Application.h"
#include "AtScopeExit.h"
#include "Errors.h"
#include "GdiScopes.h"
#include "Layout.h"
#include "WideText.h"

namespace quillmere {
namespace {

constexpr wchar_t kWindowClass[] = L"QuillmereMainForm";
constexpr int kIconResource = 1;

void RegisterWindowClass(WNDPROC windowProc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  // Room for the dialog manager's own data: the window's unanswered messages go to DefDlgProcW.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  // No class pointer: the window sets its own pointer, the arrow or the hourglass.
  windowClass.hCursor = nullptr;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) throw Exception(u"The main window's class cannot be registered");
}

HICON LoadProgramIcon(int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

SIZE DesignClientSize(int dpi) { return {Scale(kForm.ClientSize.cx, dpi), Scale(kForm.ClientSize.cy, dpi)}; }

}  // namespace

int TfrmMain::ScreenDpi() noexcept {
  const ScopedGetDC screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : kDesignDpi;
  return dpi > 0 ? dpi : kDesignDpi;
}

TfrmMain::TfrmMain(TApplication& application, int dpi) : application_(application), dpi_(dpi) {
  RegisterWindowClass(&Wnd::Thunk);
  // The one handler of failures: the controls, which have none, hand theirs up to the form.
  SetOnFailure([this](const std::exception_ptr& failure) { application_.ShowException(failure); });
  const SIZE client = DesignClientSize(dpi_);
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, kForm.Style, FALSE, kForm.ExStyle);
  // WM_NCCREATE binds the window to the form.
  HWND window = CreateWindowExW(kForm.ExStyle, kWindowClass, kForm.Caption, kForm.Style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleW(nullptr), static_cast<Wnd*>(this));
  if (!window) throw Exception(u"The main window cannot be created");
  handle_.Reset(window);

  font_.Reset(CreateFontW(-MulDiv(kForm.FontPoints, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, kForm.FontName));
  icon_.Reset(LoadProgramIcon(GetSystemMetrics(SM_CXICON)));
  smallIcon_.Reset(LoadProgramIcon(GetSystemMetrics(SM_CXSMICON)));
  if (icon_) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
  if (smallIcon_) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));

  CreateControls();
  SetClientSize();
  application_.SetMainWindow(window);
}

TfrmMain::~TfrmMain() {
  if (application_.MainWindow() == Handle()) application_.SetMainWindow(nullptr);
  // The controls send their last notifications while the members they reach still exist.
  handle_.Reset();
}

// A label grows to hold its text, as labels that size themselves do: the designed sizes fit the
// designed font, and another rendering of it (Wine's Tahoma is wider) would cut the text off.
RECT TfrmMain::DesignBounds(const ControlDescription& control, HWND child) const {
  RECT bounds = Scale(control.Bounds, dpi_);
  if (lstrcmpiW(control.ClassName, L"STATIC") != 0) return bounds;
  const ScopedGetDC dc(child);
  if (!dc) return bounds;
  const ScopedSelectObject font(dc.Get(), font_.Get());
  SIZE text{};
  GetTextExtentPoint32W(dc.Get(), control.Text, lstrlenW(control.Text), &text);
  bounds.right = std::max(bounds.right, bounds.left + text.cx);
  bounds.bottom = std::max(bounds.bottom, bounds.top + text.cy);
  return bounds;
}

void TfrmMain::CreateControls() {
  for (size_t i = 0; i < kControls.size(); ++i) {
    const ControlDescription& control = kControls[i];
    const RECT bounds = Scale(control.Bounds, dpi_);
    HWND child = CreateWindowExW(
        control.ExStyle, control.ClassName, control.Text, WS_CHILD | WS_VISIBLE | control.Style, bounds.left,
        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.Id)), GetModuleHandleW(nullptr), nullptr);
    if (!child) {
      throw Exception(u"The control " + FromWide(control.Name) + u" cannot be created");
    }
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    EnableWindow(child, control.Enabled);
    const RECT placed = DesignBounds(control, child);
    placed_[i] = {child, placed};
    SetWindowPos(child, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    (this->*control.Bind)(child);
  }
}

void TfrmMain::BindSearchButton(HWND window) {
  btnSearch.Attach(window);
  btnSearch.SetOnClick([this](HWND sender) { btnSearchClick(sender); });
}

void TfrmMain::BindSearchText(HWND window) {
  edSearchText.Attach(window);
  // The search text has no length limit: 0 asks for the platform's largest.
  SendMessageW(edSearchText, EM_SETLIMITTEXT, 0, 0);
}

void TfrmMain::BindOpenButton(HWND window) {
  btnOpenInFlex.Attach(window);
  btnOpenInFlex.SetOnClick([this](HWND sender) { btnOpenInFlexClick(sender); });
}

void TfrmMain::BindList(HWND window) { JvListView1.Attach(window, dpi_); }

// The frame that the window manager (or its absence) gives may differ from the one asked for;
// the designed client area is what counts.
void TfrmMain::SetClientSize() {
  const SIZE wanted = DesignClientSize(dpi_);
  RECT client;
  RECT window;
  GetClientRect(Handle(), &client);
  GetWindowRect(Handle(), &window);
  const int width = (window.right - window.left) + wanted.cx - client.right;
  const int height = (window.bottom - window.top) + wanted.cy - client.bottom;
  SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::LayOut(SIZE clientSize) {
  if (!placed_.back().window) return;  // not all controls made yet
  const SIZE designSize = DesignClientSize(dpi_);
  for (size_t i = 0; i < kControls.size(); ++i) {
    const RECT bounds = Anchored(placed_[i].designBounds, designSize, clientSize, kControls[i].Anchors);
    SetWindowPos(placed_[i].window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TfrmMain::Show(int showCommand) {
  FormShow(Handle());
  ShowWindow(Handle(), showCommand);
  UpdateWindow(Handle());
  SetFocus(JvDirectoryEdit);
}

void TfrmMain::SetStartDirectory(const std::u16string& path) { JvDirectoryEdit.SetText(path); }

std::u16string TfrmMain::StartDirectory() const { return WindowText(JvDirectoryEdit); }

bool TfrmMain::ShowsOwnPointer(HWND under) const noexcept {
  return under == Handle() || under == Label1 || under == Label2;
}

void TfrmMain::SetOwnPointer() const { SetCursor(LoadCursorW(nullptr, busy_ ? IDC_WAIT : IDC_ARROW)); }

void TfrmMain::SetBusy(bool busy) {
  busy_ = busy;
  // The pointer changes at once where it stands, not only when it next moves.
  POINT position;
  if (GetCursorPos(&position) && ShowsOwnPointer(WindowFromPoint(position))) SetOwnPointer();
}

// The controls' own commands were reflected to them; what is left comes from the keyboard. The
// dialog manager makes a button the default only when Tab brings the focus to it, so Enter on a
// button focused otherwise (by a click that was held off, or when the window was activated again)
// arrives as IDOK.
void TfrmMain::OnCommand(int id) {
  if (id != IDOK) return;
  HWND focus = GetFocus();
  if ((focus == btnSearch || focus == btnOpenInFlex) && IsWindowEnabled(focus)) {
    SendMessageW(focus, BM_CLICK, 0, 0);
  }
}

bool TfrmMain::OnSetCursor(HWND under, int hitTest) {
  if (hitTest != HTCLIENT || !ShowsOwnPointer(under)) return false;
  SetOwnPointer();
  return true;
}

void TfrmMain::OnClose() {
  TCloseAction action = TCloseAction::caHide;
  // A search that is running goes on to its end; the event loop stops after its handler returns. A
  // failure of FormClose (a registry that refuses the write) is shown, and the window still closes.
  const AtScopeExit terminate([&] {
    if (action != TCloseAction::caNone) application_.Terminate();
  });
  FormClose(Handle(), action);
}

LRESULT TfrmMain::Unanswered(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return DefDlgProcW(window, message, wParam, lParam);
}

void TfrmMain::OnDestroyed() noexcept {
  // The window is gone; nothing is left to destroy.
  static_cast<void>(handle_.Release());
}

LRESULT TfrmMain::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_SIZE:
      LayOut({LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      application_.Terminate();
      return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace quillmere
