// Runs SHBrowseForFolderW and turns the returned item into the name the start directory field shows.
// The item list and the shell's name texts are freed by owners.
#include "FolderBrowser.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <string_view>

#include "Errors.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

using UniqueItemList = UniqueCoTaskMem<PIDLIST_ABSOLUTE>;
using UniqueTaskText = UniqueCoTaskMem<PWSTR>;

struct BrowseContext {
  HWND owner;
  const std::u16string& startingFolder;
  std::u16string selected;  // the browser's selection as it reports it; empty for a place without a name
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

// The shell's parsing name of an item: its path for a folder, else (no file-system path, or one too
// long for SHGetPathFromIDListW) the name the shell gives it; empty when it gives none.
std::u16string NameOf(PCIDLIST_ABSOLUTE item) {
  wchar_t path[MAX_PATH];
  if (SHGetPathFromIDListW(item, path)) return FromWide(path);
  PWSTR name = nullptr;
  if (FAILED(SHGetNameFromIDList(item, SIGDN_DESKTOPABSOLUTEPARSING, &name))) return {};
  const UniqueTaskText owned(name);
  return FromWide(owned.Get());
}

bool SameName(const std::u16string& a, const std::u16string& b) {
  return !a.empty() && CompareStringOrdinal(AsWide(a), static_cast<int>(a.size()), AsWide(b),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Wine's browser finds the folder by comparing each step of its item list byte for byte with the
// items of its tree, and the items carry the folder's times, its last access included. Linux renews
// a folder's access time at its first listing after the folder changed (or after a day), and the
// browser lists every folder that it reads: in a fresh prefix, or where a folder on the way changed
// since it was last listed, the tree holds a time that the item list no longer carries, and the
// browser stops short of the folder, at Desktop or at an ancestor. So the folders on the way are
// listed before the item list is parsed. The browser's answer to the selection says nothing, so the
// selection that it reports back is checked, and a refused one is tried again with a list parsed
// anew, which carries the times as they are now.
constexpr int kSelectionAttempts = 4;

void ListFolder(const std::u16string& folderWithDelimiter) {
  WIN32_FIND_DATAW found;
  const UniqueFindHandle listing(FindFirstFileW(AsWide(folderWithDelimiter + u"*"), &found));
}

// Every folder below the root of the path, the folder itself included.
void ListFoldersOnTheWay(const std::u16string& folder) {
  const wchar_t* afterRoot = PathSkipRootW(AsWide(folder));
  if (!afterRoot) return;
  constexpr std::u16string_view kDelimiters = u"\\/";
  for (size_t at = folder.find_first_of(kDelimiters, static_cast<size_t>(afterRoot - AsWide(folder)));
       at != std::u16string::npos; at = folder.find_first_of(kDelimiters, at + 1)) {
    ListFolder(folder.substr(0, at + 1));
  }
  if (!folder.empty() && kDelimiters.find(folder.back()) == std::u16string_view::npos) {
    ListFolder(folder + u"\\");
  }
}

void SelectFolder(HWND dialog, BrowseContext& context) {
  const std::u16string& folder = context.startingFolder;
  for (int attempt = 0; attempt < kSelectionAttempts; ++attempt) {
    ListFoldersOnTheWay(folder);
    PIDLIST_ABSOLUTE parsed = nullptr;
    if (FAILED(SHParseDisplayName(AsWide(folder), nullptr, &parsed, 0, nullptr))) {
      // The browser may still know the name.
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(AsWide(folder)));
      return;
    }
    const UniqueItemList item(parsed);
    SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(item.Get()));
    if (SameName(context.selected, NameOf(item.Get()))) return;
  }
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  auto& context = *reinterpret_cast<BrowseContext*>(data);
  // Nothing may leave through the shell's frames; without memory for a name the browser just opens
  // where it stopped.
  try {
    if (message == BFFM_INITIALIZED) {
      CentreOnWorkArea(dialog, context.owner);
      SelectFolder(dialog, context);
    } else if (message == BFFM_SELCHANGED) {
      context.selected = NameOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
    }
  } catch (...) {
  }
  return 0;
}

std::u16string ParsingName(PCIDLIST_ABSOLUTE item) {
  std::u16string name = NameOf(item);
  if (name.empty()) throw Exception(u"The shell gives no name for the chosen folder");
  return name;
}

}  // namespace

FolderChoice BrowseForFolder(HWND owner, const std::u16string& instruction,
                             const std::u16string& startingFolder) {
  BrowseContext context{owner, startingFolder, {}};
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
  // Wine's browser cannot select a folder whose path is longer than MAX_PATH and stays at the
  // Desktop: an OK there is the starting folder confirmed, not a wish to search the Desktop.
  if (startingFolder.size() >= MAX_PATH && ILIsEmpty(item.Get())) return {true, startingFolder};
  return {true, ParsingName(item.Get())};
}

}  // namespace quillmere
