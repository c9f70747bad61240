// The window tests' helpers.
#include "WindowTestSupport.h"

#include <commctrl.h>

#include <chrono>

#include "WideText.h"

namespace quillmere::window::testing {
namespace {

constexpr UINT kRunQueuedAction = WM_APP + 40;
constexpr wchar_t kPumpWindowClass[] = L"QuillmereTestPump";

std::u16string Text(HWND window) { return WindowText(window); }

std::string Utf8(const std::u16string& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, AsWide(text), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, AsWide(text), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(className, L"#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string Acqus(std::string_view comment, std::string_view date, std::string_view polarity) {
  std::string text = "##TITLE= spectrum\n##$CMT1= <";
  text += comment;
  text += ">\n##$CMT2= <>\n##$CMT3= <>\n##$AQ_DATE= <";
  text += date;
  text += ">\n##$POLARI= ";
  text += polarity;
  text += "\n##END=\n";
  return text;
}

ErrorBoxWatcher::ErrorBoxWatcher() : thread_([this] { Watch(); }) {}

ErrorBoxWatcher::~ErrorBoxWatcher() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  thread_.join();
}

void ErrorBoxWatcher::Watch() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    if (box) {
      // The message box's text is the static control 0xFFFF.
      ErrorBox seen{Text(box), Text(GetDlgItem(box, 0xFFFF)), GetWindow(box, GW_OWNER)};
      // Recorded before it is answered: answering lets the window's thread go on to Take() at once.
      {
        std::lock_guard lock(mutex_);
        boxes_.push_back(std::move(seen));
      }
      SendMessageW(box, WM_COMMAND, IDOK, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<ErrorBox> ErrorBoxWatcher::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(boxes_, {});
}

AtNextPump::AtNextPump() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kPumpWindowClass;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(0, kPumpWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

AtNextPump::~AtNextPump() {
  MSG message;
  while (PeekMessageW(&message, window_, kRunQueuedAction, kRunQueuedAction, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
  DestroyWindow(window_);
}

void AtNextPump::Queue(std::function<void()> action) {
  PostMessageW(window_, kRunQueuedAction, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(action))));
}

LRESULT CALLBACK AtNextPump::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunQueuedAction) {
    std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
    (*action)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::u16string ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return u"<clipboard not open>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Every window starts as on a first run: no start directory remembered from an earlier close.
constexpr wchar_t kStartDirectoryKey[] = L"Software\\Quillmere";

MainFormTest::MainFormTest() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kStartDirectoryKey);
  form.Show(SW_SHOWNORMAL);
}

void MainFormTest::TearDown() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kStartDirectoryKey);
  Pump();
  for (const ErrorBox& box : boxes.Take()) ADD_FAILURE() << "unexpected error box: " << Utf8(box.Text);
}

void MainFormTest::Search(const std::u16string& root, const std::u16string& text) {
  form.SetStartDirectory(root);
  SetWindowTextW(form.edSearchText, AsWide(text));
  SendMessageW(form.btnSearch, BM_CLICK, 0, 0);
}

void MainFormTest::ClickHeader(int column) {
  HWND header = ListView_GetHeader(List());
  RECT item;
  Header_GetItemRect(header, column, &item);
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(header, WM_LBUTTONUP, 0, at);
  Pump();
}

void MainFormTest::PressCtrlC() {
  SetFocus(List());
  BYTE keys[256];
  GetKeyboardState(keys);
  const BYTE control = keys[VK_CONTROL];
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(List(), WM_KEYUP, 'C', 0xC0000001);
  keys[VK_CONTROL] = control;
  SetKeyboardState(keys);
}

std::vector<std::u16string> MainFormTest::Column(int column) const {
  std::vector<std::u16string> texts;
  const int count = ListView_GetItemCount(List());
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    ListView_GetItemText(List(), i, column, text, 512);
    texts.push_back(FromWide(text));
  }
  return texts;
}

std::vector<std::u16string> MainFormTest::Captions() const { return Column(0); }

ErrorBox MainFormTest::ExpectOneErrorBox(const std::u16string& text) {
  std::vector<ErrorBox> seen = boxes.Take();
  EXPECT_EQ(seen.size(), 1u);
  if (seen.empty()) return {};
  EXPECT_EQ(seen[0].Text, text);
  return seen[0];
}

}  // namespace quillmere::window::testing
