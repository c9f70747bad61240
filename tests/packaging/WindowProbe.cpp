// window-probe: reads what another process's window shows, for the scripts that drive an installed
// program from outside, as a user would.
//   window-probe rows CAPTION_PREFIX  the rows of the list view in the visible top-level window whose
//                                     caption starts with CAPTION_PREFIX: one line per row in display
//                                     order, its columns separated by tabs (UTF-8)
//   window-probe client CAPTION_PREFIX  where that window's client area begins, "X Y" from the
//                                     window's top-left corner: a click at a designed position
//                                     lands there whatever frame and title bar the system draws
//   window-probe texts                the texts in every visible top-level window (a message box's
//                                     text and buttons): one line per child window, its window's
//                                     title, a tab, the child's text
// Exit status 1 with a message when there is no such window, 2 on wrong usage.
// The list view answers through an LVITEMW in its own process, laid out as the probe's own: the
// probe reads programs of its own bitness only, and says so for another.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "UniqueAny.h"
#include "Utf.h"

namespace {

std::u16string Text(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return {text.begin(), text.end()};
}

std::u16string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> VisibleTopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&windows));
  std::erase_if(windows, [](HWND window) { return !IsWindowVisible(window); });
  return windows;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, &Collect, reinterpret_cast<LPARAM>(&children));
  return children;
}

HWND FindTopLevel(const std::u16string& captionPrefix) {
  for (HWND window : VisibleTopLevelWindows())
    if (Text(window).starts_with(captionPrefix)) return window;
  throw std::runtime_error("no such window");
}

bool IsWow64(HANDLE process) {
  BOOL wow64 = FALSE;
  if (!IsWow64Process(process, &wow64)) throw std::runtime_error("cannot tell the process's bitness");
  return wow64 != FALSE;
}

// Memory in another process, for a message whose pointer the receiver reads in its own.
class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, size_t size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
    if (!address_) throw std::runtime_error("cannot allocate memory in the window's process");
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  ~RemoteBuffer() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

  char* Address() const { return static_cast<char*>(address_); }
  void Write(size_t offset, const void* data, size_t size) const {
    if (!WriteProcessMemory(process_, Address() + offset, data, size, nullptr))
      throw std::runtime_error("cannot write to the window's process");
  }
  void Read(size_t offset, void* data, size_t size) const {
    if (!ReadProcessMemory(process_, Address() + offset, data, size, nullptr))
      throw std::runtime_error("cannot read from the window's process");
  }

 private:
  HANDLE process_;
  void* address_;
};

std::string Rows(const std::u16string& captionPrefix) {
  const HWND top = FindTopLevel(captionPrefix);
  HWND list = nullptr;
  for (HWND child : Children(top))
    if (ClassName(child) == u"SysListView32") list = child;
  if (!list) throw std::runtime_error("the window has no list view");

  DWORD processId = 0;
  GetWindowThreadProcessId(list, &processId);
  const quillmere::UniqueKernelHandle process(OpenProcess(
      PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
  if (!process) throw std::runtime_error("cannot open the window's process");
  if (IsWow64(process.Get()) != IsWow64(GetCurrentProcess()))
    throw std::runtime_error("the window's program is of the other bitness: use that bitness's probe");

  constexpr size_t kTextUnits = 4096;
  const RemoteBuffer remote(process.Get(), sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t));
  const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const auto columns = static_cast<int>(SendMessageW(ListView_GetHeader(list), HDM_GETITEMCOUNT, 0, 0));
  std::string out;
  std::wstring text(kTextUnits, L'\0');
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(LVITEMW));
      item.cchTextMax = kTextUnits;
      remote.Write(0, &item, sizeof item);
      const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.Address())));
      remote.Read(sizeof(LVITEMW), text.data(), (length + 1) * sizeof(wchar_t));
      if (column > 0) out += '\t';
      out += quillmere::ToUtf8({reinterpret_cast<const char16_t*>(text.data()), length});
    }
    out += '\n';
  }
  return out;
}

std::string ClientOrigin(const std::u16string& captionPrefix) {
  const HWND top = FindTopLevel(captionPrefix);
  RECT frame{};
  POINT origin{};
  if (!GetWindowRect(top, &frame) || !ClientToScreen(top, &origin))
    throw std::runtime_error("cannot read the window's position");
  return std::to_string(origin.x - frame.left) + ' ' + std::to_string(origin.y - frame.top) + '\n';
}

std::string Texts() {
  std::string out;
  for (HWND window : VisibleTopLevelWindows()) {
    const std::string title = quillmere::ToUtf8(Text(window));
    for (HWND child : Children(window)) {
      const std::u16string text = Text(child);
      if (!text.empty()) out += title + '\t' + quillmere::ToUtf8(text) + '\n';
    }
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  const bool ofWindow = argc == 3 && (command == L"rows" || command == L"client");
  if (!ofWindow && !(argc == 2 && command == L"texts")) {
    std::fputs("usage: window-probe rows|client CAPTION_PREFIX\n       window-probe texts\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, for the scripts that read them
  try {
    const std::u16string prefix = ofWindow ? reinterpret_cast<const char16_t*>(argv[2]) : u"";
    const std::string out = command == L"rows" ? Rows(prefix) : command == L"client" ? ClientOrigin(prefix) : Texts();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "window-probe: %s\n", failure.what());
    return 1;
  }
}
