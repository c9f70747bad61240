// window-probe: reads what another process's window shows, for the scripts that drive an installed
// program from outside, as a user would.
//   window-probe rows CAPTION_PREFIX  the rows of the list view in the visible top-level window whose
//                                     caption starts with CAPTION_PREFIX: one line per row in display
//                                     order, its columns separated by tabs (UTF-8)
//   window-probe client CAPTION_PREFIX  where that window's client area begins, "X Y" from the
//                                     window's top-left corner: a click at a position in client
//                                     coordinates lands there whatever frame and title bar the system draws
//   window-probe texts                the texts in every visible top-level window (a message box's
//                                     text and buttons): one line per child window, its window's
//                                     title, a tab, the child's text
// Where to click, "X Y": the middle of the place in the window's client coordinates, where the
// window itself has laid it out (for its dpi and fonts), so that the scripts keep no positions.
// A script adds where the client area begins in the window's X window: nothing where no frame is
// drawn, else what "client" says. Screen coordinates would miss: after a move with xdotool, X and
// Wine differ on where the window is.
//   window-probe at CAPTION_PREFIX STEP...  a control of that window: each STEP finds one among the
//                                     windows inside the one the step before found
//                                       CLASS        the first of that window class
//                                       CLASS=TEXT   the one of that class with that text (a button)
//                                       CLASS@LABEL  the one of that class that the STATIC text
//                                                    LABEL names: the nearest to its right on its
//                                                    line, else the nearest below it (a text field)
//                                     e.g. at 'Quillmere - ' 'Edit@Start Path' Button
//   window-probe text CAPTION_PREFIX STEP...  the text that control holds now (UTF-8), as at finds it
//   window-probe column CAPTION_PREFIX CAPTION  the header item of the window's list view with
//                                     that caption
//   window-probe row CAPTION_PREFIX INDEX  the list view's row INDEX, in its first column
//                                     (from 0, in display order)
// Class names compare as Windows compares them, without regard to case.
// Exit status 1 with a message when there is no such window, control, column or row, 2 on wrong
// usage.
// The list view and its header answer through structures in their own process, laid out as the
// probe's own: the probe reads programs of its own bitness only, and says so for another.
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace {

std::u16string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return reinterpret_cast<const char16_t*>(name);
}

bool IsClass(HWND window, const std::u16string& name) {
  return lstrcmpiW(reinterpret_cast<const wchar_t*>(ClassName(window).c_str()),
                   reinterpret_cast<const wchar_t*>(name.c_str())) == 0;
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

// Every window inside parent, at any depth, in creation order.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, &Collect, reinterpret_cast<LPARAM>(&children));
  return children;
}

HWND FindTopLevel(const std::u16string& captionPrefix) {
  for (HWND window : VisibleTopLevelWindows())
    if (quillmere::WindowText(window).starts_with(captionPrefix)) return window;
  throw std::runtime_error("no such window");
}

RECT ScreenRect(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) throw std::runtime_error("cannot read a control's position");
  return rect;
}

// The control of the class that the label names, as a reader of the form pairs them: the nearest
// to the label's right whose height spans the label's middle, else the nearest below it whose
// width spans the label's left end.
HWND Labelled(const std::vector<HWND>& candidates, HWND label) {
  const RECT at = ScreenRect(label);
  const int middle = (at.top + at.bottom) / 2;
  for (const bool beside : {true, false}) {
    HWND nearest = nullptr;
    int distance = INT_MAX;
    for (HWND candidate : candidates) {
      const RECT rect = ScreenRect(candidate);
      const bool inLine = beside ? rect.left >= at.right && rect.top <= middle && middle < rect.bottom
                                 : rect.top >= at.bottom && rect.left <= at.left && at.left < rect.right;
      const int gap = beside ? rect.left - at.right : rect.top - at.bottom;
      if (inLine && gap < distance) nearest = candidate, distance = gap;
    }
    if (nearest) return nearest;
  }
  return nullptr;
}

// One step of a control's path inside parent: CLASS, CLASS=TEXT or CLASS@LABEL.
HWND FindStep(HWND parent, const std::u16string& step) {
  const size_t mark = step.find_first_of(u"=@");
  const std::u16string className = step.substr(0, mark);
  const std::vector<HWND> children = Children(parent);
  std::vector<HWND> ofClass;
  for (HWND child : children)
    if (IsWindowVisible(child) && IsClass(child, className)) ofClass.push_back(child);
  if (mark == std::u16string::npos) return ofClass.empty() ? nullptr : ofClass.front();
  const std::u16string text = step.substr(mark + 1);
  if (step[mark] == u'=') {
    for (HWND child : ofClass)
      if (quillmere::WindowText(child) == text) return child;
    return nullptr;
  }
  for (HWND child : children)
    if (IsWindowVisible(child) && IsClass(child, u"Static") && quillmere::WindowText(child) == text)
      return Labelled(ofClass, child);
  return nullptr;
}

// The middle of a place on the screen, in the client coordinates of the top-level window top.
std::string Middle(HWND top, const RECT& screen) {
  POINT middle{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
  if (!ScreenToClient(top, &middle)) throw std::runtime_error("cannot read the window's position");
  return std::to_string(middle.x) + ' ' + std::to_string(middle.y) + '\n';
}

HWND ControlOf(HWND top, std::span<const std::u16string> path) {
  HWND control = top;
  for (const std::u16string& step : path) {
    control = FindStep(control, step);
    if (!control) throw std::runtime_error("no control " + quillmere::ToUtf8(step));
  }
  return control;
}

std::string ControlAt(const std::u16string& captionPrefix, std::span<const std::u16string> path) {
  const HWND top = FindTopLevel(captionPrefix);
  return Middle(top, ScreenRect(ControlOf(top, path)));
}

// Asked of the control itself: for another process's control GetWindowText gives only the text it
// was created with, not what was typed into it since.
std::string TextOf(const std::u16string& captionPrefix, std::span<const std::u16string> path) {
  const HWND control = ControlOf(FindTopLevel(captionPrefix), path);
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) {
    throw std::runtime_error("the control does not answer");
  }
  std::u16string text(length + 1, u'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 10000, &copied)) {
    throw std::runtime_error("the control does not answer");
  }
  text.resize(std::min<size_t>(copied, length));
  return quillmere::ToUtf8(text) + '\n';
}

bool IsWow64(HANDLE process) {
  BOOL wow64 = FALSE;
  if (!IsWow64Process(process, &wow64)) throw std::runtime_error("cannot tell the process's bitness");
  return wow64 != FALSE;
}

// The process of a window, opened for messages whose pointers the window reads in its own memory.
quillmere::UniqueKernelHandle OpenWindowProcess(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  quillmere::UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                  FALSE, processId));
  if (!process) throw std::runtime_error("cannot open the window's process");
  if (IsWow64(process.Get()) != IsWow64(GetCurrentProcess()))
    throw std::runtime_error("the window's program is of the other bitness: use that bitness's probe");
  return process;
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
  LPARAM At(size_t offset) const { return reinterpret_cast<LPARAM>(Address() + offset); }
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

HWND FindListView(HWND top) {
  HWND list = FindStep(top, u"SysListView32");
  if (!list) throw std::runtime_error("the window has no list view");
  return list;
}

// A rectangle that control gives in its client coordinates, in the screen's.
RECT ToScreen(HWND control, RECT rect) {
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string Rows(const std::u16string& captionPrefix) {
  const HWND list = FindListView(FindTopLevel(captionPrefix));
  const quillmere::UniqueKernelHandle process = OpenWindowProcess(list);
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
      const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, remote.At(0)));
      remote.Read(sizeof(LVITEMW), text.data(), (length + 1) * sizeof(wchar_t));
      if (column > 0) out += '\t';
      out += quillmere::ToUtf8({reinterpret_cast<const char16_t*>(text.data()), length});
    }
    out += '\n';
  }
  return out;
}

std::string ColumnAt(const std::u16string& captionPrefix, const std::u16string& caption) {
  const HWND top = FindTopLevel(captionPrefix);
  const HWND header = ListView_GetHeader(FindListView(top));
  const quillmere::UniqueKernelHandle process = OpenWindowProcess(header);
  constexpr size_t kTextUnits = 256;
  const RemoteBuffer remote(process.Get(), sizeof(HDITEMW) + sizeof(RECT) + kTextUnits * sizeof(wchar_t));
  const size_t textAt = sizeof(HDITEMW) + sizeof(RECT);
  const auto columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  std::wstring text(kTextUnits, L'\0');
  for (int column = 0; column < columns; ++column) {
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(remote.Address() + textAt);
    item.cchTextMax = kTextUnits;
    remote.Write(0, &item, sizeof item);
    if (!SendMessageW(header, HDM_GETITEMW, column, remote.At(0))) continue;
    remote.Read(textAt, text.data(), kTextUnits * sizeof(wchar_t));
    if (reinterpret_cast<const char16_t*>(text.c_str()) != caption) continue;
    RECT rect{};
    if (!SendMessageW(header, HDM_GETITEMRECT, column, remote.At(sizeof(HDITEMW))))
      throw std::runtime_error("cannot read the column's position");
    remote.Read(sizeof(HDITEMW), &rect, sizeof rect);
    return Middle(top, ToScreen(header, rect));
  }
  throw std::runtime_error("no column " + quillmere::ToUtf8(caption));
}

std::string RowAt(const std::u16string& captionPrefix, const std::u16string& index) {
  const HWND top = FindTopLevel(captionPrefix);
  const HWND list = FindListView(top);
  const int row = _wtoi(reinterpret_cast<const wchar_t*>(index.c_str()));
  if (index.empty() || index.find_first_not_of(u"0123456789") != std::u16string::npos ||
      row >= static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)))
    throw std::runtime_error("no row " + quillmere::ToUtf8(index));
  const quillmere::UniqueKernelHandle process = OpenWindowProcess(list);
  const RemoteBuffer remote(process.Get(), sizeof(RECT));
  // The first column's text: a click there selects the row, as a click in its other columns does
  // not without full-row selection.
  RECT rect{LVIR_LABEL, 0, 0, 0};
  remote.Write(0, &rect, sizeof rect);
  if (!SendMessageW(list, LVM_GETITEMRECT, row, remote.At(0)))
    throw std::runtime_error("cannot read the row's position");
  remote.Read(0, &rect, sizeof rect);
  return Middle(top, ToScreen(list, rect));
}

std::string ClientOrigin(const std::u16string& captionPrefix) {
  const HWND top = FindTopLevel(captionPrefix);
  POINT origin{};
  if (!ClientToScreen(top, &origin)) throw std::runtime_error("cannot read the window's position");
  const RECT frame = ScreenRect(top);
  return std::to_string(origin.x - frame.left) + ' ' + std::to_string(origin.y - frame.top) + '\n';
}

std::string Texts() {
  std::string out;
  for (HWND window : VisibleTopLevelWindows()) {
    const std::string title = quillmere::ToUtf8(quillmere::WindowText(window));
    for (HWND child : Children(window)) {
      const std::u16string text = quillmere::WindowText(child);
      if (!text.empty()) out += title + '\t' + quillmere::ToUtf8(text) + '\n';
    }
  }
  return out;
}

// The verb's answer, or none when the arguments do not fit it.
std::optional<std::string> Run(const std::vector<std::u16string>& args) {
  const size_t count = args.size();
  if (count == 1 && args[0] == u"texts") return Texts();
  if (count < 2) return std::nullopt;
  const std::u16string& verb = args[0];
  const std::u16string& caption = args[1];
  if (count == 2 && verb == u"rows") return Rows(caption);
  if (count == 2 && verb == u"client") return ClientOrigin(caption);
  if (count == 3 && verb == u"column") return ColumnAt(caption, args[2]);
  if (count == 3 && verb == u"row") return RowAt(caption, args[2]);
  if (count >= 3 && verb == u"at") return ControlAt(caption, std::span(args).subspan(2));
  if (count >= 3 && verb == u"text") return TextOf(caption, std::span(args).subspan(2));
  return std::nullopt;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, for the scripts that read them
  try {
    const std::optional<std::string> out = Run(args);
    if (!out) {
      std::fputs(
          "usage: window-probe rows|client CAPTION_PREFIX\n"
          "       window-probe at CAPTION_PREFIX CLASS[=TEXT|@LABEL]...\n"
          "       window-probe column CAPTION_PREFIX CAPTION\n"
          "       window-probe row CAPTION_PREFIX INDEX\n"
          "       window-probe texts\n",
          stderr);
      return 2;
    }
    std::fwrite(out->data(), 1, out->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "window-probe: %s\n", failure.what());
    return 1;
  }
}
