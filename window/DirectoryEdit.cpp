// The start directory field: a read-only EDIT taken over by the window base (the platform itself
// refuses typing, cutting, pasting, deleting and undo, and leaves selecting and copying), a folder
// button as a child inside the field's right end, Alt+Down, drops, and the browsing and dropping rules.
#include "DirectoryEdit.h"

#include <commctrl.h>

#include "FolderBrowser.h"
#include "Layout.h"
#include "WideText.h"

namespace quillmere {
namespace {

constexpr int kButtonWidth = 21;

bool IsDelimiter(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveRoot(const std::u16string& path) {
  return path.size() == 3 && path[1] == u':' && IsDelimiter(path[2]);
}

// Whether the path names something that exists and is a folder, or a file.
bool ExistsAs(const std::u16string& path, bool folder) {
  const DWORD attributes = GetFileAttributesW(AsWide(path));
  return attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

std::u16string DroppedPath(HDROP drop, UINT index) {
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::u16string path(length, u'\0');
  if (length > 0) {
    DragQueryFileW(drop, index, reinterpret_cast<wchar_t*>(path.data()), length + 1);
  }
  return path;
}

// The shell's small icon for folders in general; no folder on disk is looked at.
HICON LoadFolderIcon() {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                      SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON)) {
    return nullptr;
  }
  return info.hIcon;
}

}  // namespace

std::u16string StartingFolder(const std::u16string& fieldText, const std::u16string& initialFolder,
                              const std::function<bool(const std::u16string&)>& isDirectory) {
  std::u16string folder = !fieldText.empty() ? fieldText : !initialFolder.empty() ? initialFolder : u"\\";
  if (!isDirectory(folder)) folder = u"\\";
  return folder;
}

std::u16string DroppedFolder(const std::u16string& droppedPath, bool isFile) {
  std::u16string text = droppedPath;
  if (isFile) text.erase(text.find_last_of(u"\\/:") + 1);
  // "D:" would name drive D's current directory, not its root.
  if (!text.empty() && IsDelimiter(text.back()) && !IsDriveRoot(text)) text.pop_back();
  return text;
}

bool IsExistingDirectory(const std::u16string& path) { return ExistsAs(path, true); }

TJvDirectoryEdit::~TJvDirectoryEdit() {
  if (!Handle()) return;
  DragAcceptFiles(Handle(), FALSE);
  button_.Destroy();
}

void TJvDirectoryEdit::Attach(HWND edit, int dpi) {
  Wnd::Attach(edit);
  dpi_ = dpi;
  // The button is a child of the field; clipping keeps the field's later painting off it.
  SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | WS_CLIPCHILDREN);
  button_.Create(edit);
  button_.SetOnClick([this](HWND) { Browse(); });
  LayOutButton();
  DragAcceptFiles(edit, TRUE);
}

void TJvDirectoryEdit::FolderButton::Create(HWND field) {
  folderIcon_.Reset(LoadFolderIcon());
  HWND button = CreateWindowExW(0, L"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0,
                                field, nullptr, GetModuleHandleW(nullptr), nullptr);
  EnableWindow(button, IsWindowEnabled(field));
  Attach(button);
}

void TJvDirectoryEdit::FolderButton::Destroy() noexcept {
  if (HWND button = Handle()) DestroyWindow(button);
}

HBRUSH TJvDirectoryEdit::OnCtlColorStaticReflect(HDC dc) {
  if (!IsWindowEnabled(Handle())) return nullptr;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

std::u16string TJvDirectoryEdit::Text() const { return WindowText(Handle()); }

void TJvDirectoryEdit::SetText(const std::u16string& text) {
  SetWindowTextW(Handle(), AsWide(text));
  if (onChange_) onChange_(*this);
}

void TJvDirectoryEdit::Browse() {
  const std::u16string startingFolder = StartingFolder(Text(), initialDir_, IsExistingDirectory);
  FolderChoice choice = BrowseForFolder(GetAncestor(Handle(), GA_ROOT), dialogText_, startingFolder);
  if (IsWindowVisible(Handle()) && IsWindowEnabled(Handle())) SetFocus(Handle());
  if (onAfterDialog_) onAfterDialog_(*this, choice.Name, choice.Accepted);
  if (!choice.Accepted) return;
  SetText(choice.Name);
  if (IsExistingDirectory(choice.Name)) initialDir_ = choice.Name;
}

void TJvDirectoryEdit::DropFiles(HDROP drop) {
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return;
  const std::u16string path = DroppedPath(drop, 0);
  SetText(DroppedFolder(path, ExistsAs(path, false)));
}

LRESULT TJvDirectoryEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      // Alt+Down alone; Shift or Ctrl with it is another key.
      if (wParam == VK_DOWN && (lParam & (1 << 29)) && GetKeyState(VK_SHIFT) >= 0 &&
          GetKeyState(VK_CONTROL) >= 0) {
        Browse();
        return 0;
      }
      break;
    case WM_DROPFILES: {
      const UniqueDrop drop(reinterpret_cast<HDROP>(wParam));
      DropFiles(drop.Get());
      return 0;
    }
    case WM_PAINT: {
      // The edit paints over its child; the button paints itself again after it.
      const LRESULT result = Default(message, wParam, lParam);
      InvalidateRect(Button(), nullptr, FALSE);
      return result;
    }
    case WM_KILLFOCUS:
      // The field draws its selection even without the focus (ES_NOHIDESEL, without which Wine's
      // edit draws a long text blank), so the selection goes when the focus does.
      SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(-1), 0);
      break;
    case WM_ENABLE:
      EnableWindow(Button(), static_cast<BOOL>(wParam));
      break;
    case WM_SIZE:
    case WM_SETFONT: {
      // A new font resets the margins, so the text could run under the button again.
      const LRESULT result = Default(message, wParam, lParam);
      LayOutButton();
      return result;
    }
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

bool TJvDirectoryEdit::FolderButton::OnDrawItemReflect(const DRAWITEMSTRUCT& item) {
  const bool pushed = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  RECT frame = item.rcItem;
  DrawFrameControl(item.hDC, &frame, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
  if (!folderIcon_) return true;
  const int size = GetSystemMetrics(SM_CXSMICON);
  const int offset = pushed ? 1 : 0;
  const int left = item.rcItem.left + (item.rcItem.right - item.rcItem.left - size) / 2 + offset;
  const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - size) / 2 + offset;
  DrawStateW(item.hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(folderIcon_.Get()), 0, left, top, size,
             size, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
  return true;
}

void TJvDirectoryEdit::LayOutButton() {
  RECT client;
  GetClientRect(Handle(), &client);
  const int width = Scale(kButtonWidth, dpi_);
  SetWindowPos(Button(), nullptr, client.right - width, 0, width, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
}

}  // namespace quillmere
