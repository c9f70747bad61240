// The window tests' helpers.
#include "WindowTestSupport.h"

#include <commctrl.h>

#include <chrono>
#include <utility>

#include "Utf.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Plays the user of the main window from inside its process and collects what the window and its
// message boxes show. A watcher thread polls for a dialog, reads it, has the probe on the boxes'
// thread complete the record, stores the record under a mutex and only then presses OK. Code that
// has to run in the middle of a search gets in as a posted message, which the next pump
// dispatches, or through a subclass of the search field. The fixture sets its probe and clears the
// registry key before it shows the window, and its teardown turns boxes that were not taken into
// failures.
constexpr UINT kRunQueuedAction = WM_APP + 40;
constexpr UINT kProbeBox = WM_APP + 41;
constexpr wchar_t kPumpWindowClass[] = L"QuillmereTestPump";
constexpr wchar_t kProbeWindowClass[] = L"QuillmereTestBoxProbe";

std::u16string Text(HWND window) { return WindowText(window); }

// #32770 is the class of standard dialogs, so other visible dialogs of this process match as well
// as message boxes. The handle goes back through the LPARAM, and FALSE ends the enumeration at the
// first match.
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

std::u16string ClassName(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return FromWide(name);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

// The message box draws its icon in a static control of the icon kind.
BoxIcon IconOf(HWND box) {
  std::vector<HWND> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    if (lstrcmpiW(AsWide(ClassName(child)), L"Static") != 0 || !IsWindowVisible(child)) continue;
    // The static control's type is a value in the low style bits, not a flag of its own, so it has
    // to be masked out and compared whole.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    if (!icon) return BoxIcon::None;
    // With a null instance LoadIconW returns the shared system icon, so handles can be compared
    // and must not be destroyed.
    if (icon == LoadIconW(nullptr, IDI_ERROR)) return BoxIcon::Error;
    if (icon == LoadIconW(nullptr, IDI_WARNING)) return BoxIcon::Warning;
    if (icon == LoadIconW(nullptr, IDI_INFORMATION)) return BoxIcon::Information;
    if (icon == LoadIconW(nullptr, IDI_QUESTION)) return BoxIcon::Question;
    return BoxIcon::Other;
  }
  return BoxIcon::None;
}

std::vector<std::u16string> ButtonsOf(HWND box) {
  std::vector<HWND> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  std::vector<std::u16string> buttons;
  for (HWND child : children) {
    if (lstrcmpiW(AsWide(ClassName(child)), L"Button") == 0 && IsWindowVisible(child)) {
      buttons.push_back(Text(child));
    }
  }
  return buttons;
}

}  // namespace

void PrintTo(BoxIcon icon, std::ostream* out) {
  // Indexed by the enumerator's value, so the order must follow the enum: Question is 4 and gives
  // "question icon".
  constexpr const char* kNames[] = {"no icon",          "error icon",    "warning icon",
                                    "information icon", "question icon", "another icon"};
  *out << kNames[static_cast<int>(icon)];
}

void PrintTo(Pointer pointer, std::ostream* out) {
  constexpr const char* kNames[] = {"arrow", "hourglass", "another pointer"};
  *out << kNames[static_cast<int>(pointer)];
}

Pointer BackgroundPointer(HWND form) {
  // Makes the window choose its pointer now, as if the mouse had just moved over its client area;
  // the real mouse stays where it is.
  SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  const HCURSOR shown = GetCursor();
  if (shown == LoadCursorW(nullptr, IDC_ARROW)) return Pointer::Arrow;
  if (shown == LoadCursorW(nullptr, IDC_WAIT)) return Pointer::Hourglass;
  return Pointer::Other;
}

// The values go in unescaped: "clicked", "2024-01-01" and "1" give the lines "##$CMT1= <clicked>",
// "##$AQ_DATE= <2024-01-01>" and "##$POLARI= 1". A ">" or a line end in a value would change the
// structure of the text.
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

namespace {

// A message-only window of its own class, for messages posted to the window's thread.
HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  // Fails when the class is already registered, as it is from the second window of a class on;
  // CreateWindowExW then uses the existing class.
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

}  // namespace

ErrorBoxWatcher::ErrorBoxWatcher() {
  probeWindow_ = MakeMessageWindow(kProbeWindowClass, ProbeProc);
  // Set before the thread starts, so that ProbeProc can find the watcher from the first box on.
  SetWindowLongPtrW(probeWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  thread_ = std::thread([this] { Watch(); });
}

ErrorBoxWatcher::~ErrorBoxWatcher() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The thread uses the probe window, the mutex and the list, so it has to end before any of them
  // goes. The mutex is released by now, because Watch needs it to see the flag.
  thread_.join();
  DestroyWindow(probeWindow_);
}

LRESULT CALLBACK ErrorBoxWatcher::ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbeBox) {
    auto* watcher = reinterpret_cast<ErrorBoxWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A box shown before WhileShown was called has no probe; its record keeps the defaults, both
    // enabled flags false and the pointer Other.
    if (watcher && watcher->probe_) watcher->probe_(*reinterpret_cast<ErrorBox*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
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
      ErrorBox seen{Text(box), Text(GetDlgItem(box, 0xFFFF)), GetWindow(box, GW_OWNER), IconOf(box),
                    ButtonsOf(box)};
      GetWindowRect(box, &seen.Bounds);
      // The box's thread is inside the box's message loop, which runs sent messages: the probe sees
      // the window as it is while the box is up.
      SendMessageTimeoutW(probeWindow_, kProbeBox, 0, reinterpret_cast<LPARAM>(&seen), SMTO_NORMAL, 120000,
                          nullptr);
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
  // Leaves an empty list behind, so a box is handed out once and a second call without new boxes
  // returns nothing.
  return std::exchange(boxes_, {});
}

AtNextPump::AtNextPump() { window_ = MakeMessageWindow(kPumpWindowClass, WindowProc); }

AtNextPump::~AtNextPump() {
  MSG message;
  // Actions that never ran are owned by their messages alone. They are deleted unrun while the
  // window still exists, since destroying it would drop the messages and leak the functions.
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
    // Takes over the object that Queue allocated and keeps it alive for the whole call, even if
    // the action pumps messages and another queued action runs inside it.
    std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
    (*action)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A subclass is identified by its procedure and this number together, so a field can carry one
// AtTextRequest at a time; a second would replace the first one's data.
constexpr UINT_PTR kTextRequestSubclass = 40;

AtTextRequest::AtTextRequest(HWND field, Action action) : field_(field), action_(std::move(action)) {
  SetWindowSubclass(field_, Proc, kTextRequestSubclass, reinterpret_cast<DWORD_PTR>(this));
}

AtTextRequest::~AtTextRequest() { RemoveWindowSubclass(field_, Proc, kTextRequestSubclass); }

LRESULT CALLBACK AtTextRequest::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
  auto& self = *reinterpret_cast<AtTextRequest*>(data);
  // The action runs before the field answers, so a text that it sets already counts for the length
  // returned here.
  if (message == WM_GETTEXTLENGTH) self.action_(++self.requests_);
  return DefSubclassProc(window, message, wParam, lParam);
}

// {VK_CONTROL, 'C'} becomes four inputs: Ctrl down, C down, C up, Ctrl up. A single SendInput call
// keeps other input from falling between them. The keys are only queued on return, so the caller
// has to pump messages before it checks their effect.
void PressKeys(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  for (WORD key : chord) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--it;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::u16string ClipboardText() {
  std::u16string text;
  // A marker rather than an empty text, so that a clipboard held by another program is not
  // mistaken for one without Unicode text.
  if (!OpenClipboard(nullptr)) return u"<clipboard not open>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
      // The memory belongs to the clipboard: it is copied before CloseClipboard and not freed
      // here.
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
  boxes.WhileShown([this](ErrorBox& box) {
    box.SearchEnabled = IsWindowEnabled(form.btnSearch);
    box.OpenEnabled = IsWindowEnabled(form.btnOpenInFlex);
    box.WindowPointer = BackgroundPointer(form.Handle());
  });
  RegDeleteTreeW(HKEY_CURRENT_USER, kStartDirectoryKey);
  form.Show(SW_SHOWNORMAL);
}

void MainFormTest::TearDown() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kStartDirectoryKey);
  // Lets messages still in the queue run first, so that a box they raise is among those reported
  // below.
  Pump();
  for (const ErrorBox& box : boxes.Take()) ADD_FAILURE() << "unexpected error box: " << ToUtf8(box.Text);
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
  // Header item rectangles and mouse messages both use the header's client coordinates. The middle
  // keeps clear of the dividers, where a press would start a resize: an item from 100 to 200 is
  // clicked at 150.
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
  // A sent message does not change the key state, so the thread's table gets the "down" bit for
  // Ctrl while the list handles the release of C. The old value is put back afterwards, or later
  // tests would see Ctrl held.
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
    // Texts longer than 511 characters come back cut.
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
  // The count check above does not stop the test, so without a box the caller gets a default
  // record to read from.
  if (seen.empty()) return {};
  EXPECT_EQ(seen[0].Text, text);
  return seen[0];
}

}  // namespace quillmere
