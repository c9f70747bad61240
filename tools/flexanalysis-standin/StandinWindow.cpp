// The stand-in's window with its list of opened spectra.
#include "StandinWindow.h"

namespace quillmere::standin {

// Shows opened paths in a list box that fills a plain top-level window. The constructor creates
// both, and the other methods do nothing if the handle they need is null. Destroying the window
// posts WM_QUIT, which ends the message loop of the thread that created it, so the object belongs
// on the thread that runs that loop.
StandinWindow::StandinWindow() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(0, kClassName, L"flexAnalysis stand-in", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, 640, 320, nullptr, nullptr, instance, nullptr);
  if (!window_) return;
  RECT client;
  GetClientRect(window_, &client);
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0, 0,
                          client.right, client.bottom, window_, nullptr, instance, nullptr);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

StandinWindow::~StandinWindow() {
  // When the user has closed the window, it is already destroyed but window_ still holds the old
  // handle.
  if (IsWindow(window_)) DestroyWindow(window_);
}

void StandinWindow::Show(bool visible) {
  if (window_) ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

void StandinWindow::AddSpectrum(const std::wstring& path) {
  if (!list_) return;
  // The list is unsorted, so the new path goes to the end, and its index is used to scroll it into
  // view.
  const LRESULT index = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
  SendMessageW(list_, LB_SETTOPINDEX, index, 0);
}

LRESULT CALLBACK StandinWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The static procedure cannot see list_, so it looks up the window's only child, which is
      // null until the list has been created.
      if (HWND list = GetWindow(window, GW_CHILD))
        MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace quillmere::standin
