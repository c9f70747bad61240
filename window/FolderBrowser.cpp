// Runs SHBrowseForFolderW and turns the returned item into the name the start directory field shows.
// The item list and the shell's name texts are freed by owners.
#include "FolderBrowser.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "Errors.h"
#include "WideText.h"
#include "WinHandles.h"

namespace quillmere::window {
namespace {

void FreeTaskMemory(void* memory) noexcept { CoTaskMemFree(memory); }
using UniqueItemList = UniqueHandle<PIDLIST_ABSOLUTE, &FreeTaskMemory>;
using UniqueTaskText = UniqueHandle<PWSTR, &FreeTaskMemory>;

struct BrowseContext {
  HWND owner;
  const std::u16string& startingFolder;
};

void CentreOnWorkArea(HWND dialog, HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT bounds;
  if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor) ||
      !GetWindowRect(dialog, &bounds)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  const int left = work.left + ((work.right - work.left) - (bounds.right - bounds.left)) / 2;
  const int top = work.top + ((work.bottom - work.top) - (bounds.bottom - bounds.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    const auto& context = *reinterpret_cast<const BrowseContext*>(data);
    CentreOnWorkArea(dialog, context.owner);
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(AsWide(context.startingFolder)));
  }
  return 0;
}

std::u16string ParsingName(PCIDLIST_ABSOLUTE item) {
  wchar_t path[MAX_PATH];
  if (SHGetPathFromIDListW(item, path)) return FromWide(path);
  // No file-system path (or one too long for the call above): the shell's own parsing name.
  PWSTR name = nullptr;
  if (FAILED(SHGetNameFromIDList(item, SIGDN_DESKTOPABSOLUTEPARSING, &name))) {
    throw Exception(u"The shell gives no name for the chosen folder");
  }
  const UniqueTaskText owned(name);
  return FromWide(owned.Get());
}

}  // namespace

FolderChoice BrowseForFolder(HWND owner, const std::u16string& instruction,
                             const std::u16string& startingFolder) {
  BrowseContext context{owner, startingFolder};
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pszDisplayName = displayName;
  info.lpszTitle = AsWide(instruction);
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&context);

  const UniqueItemList item(SHBrowseForFolderW(&info));
  if (!item) return {};
  return {true, ParsingName(item.Get())};
}

}  // namespace quillmere::window
