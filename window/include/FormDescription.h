// The main window's description in one place: the window's own settings and one row per control
// with its name, class and style, position and size at 96 dots per inch, anchors, text, initial
// state and the form's member that takes the made window over. The rows (TfrmMain::kControls) stand
// in tab order, which is the order the controls are created in.
#pragma once

#include <windows.h>

#include <array>
#include <iterator>
#include <string_view>

#include "RowText.h"

namespace quillmere {

class TfrmMain;

enum class ControlId : int {
  // Numbered above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
  JvDirectoryEdit = 101,
  btnSearch,
  edSearchText,
  btnOpenInFlex,
  JvListView1,
  Label1,
  Label2,
};

// The window edges whose distance a control keeps when the window is resized.
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};

struct ControlDescription {
  ControlId Id;
  const wchar_t* Name;
  const wchar_t* ClassName;
  DWORD Style;  // WS_CHILD | WS_VISIBLE are added for every control
  DWORD ExStyle;
  RECT Bounds;  // left, top, right, bottom at 96 dots per inch
  unsigned Anchors;
  const wchar_t* Text;
  bool Enabled;
  // Binds the made window to its control object and wires the control's events.
  void (TfrmMain::*Bind)(HWND window);
};

struct FormDescription {
  const wchar_t* Caption;
  SIZE ClientSize;  // at 96 dots per inch
  DWORD Style;
  DWORD ExStyle;
  const wchar_t* FontName;
  int FontPoints;
};

extern const FormDescription kForm;

// The result list's columns: header caption and width at 96 dots per inch. The captions are those
// of the rows' text (kColumnCaptions), so that the list and its copies head their columns alike.
struct ColumnDescription {
  std::u16string_view Caption;
  int Width;
};
extern const std::array<ColumnDescription, std::size(kColumnCaptions)> kListColumns;

// The start directory field's browser and the settings storage that remembers the field.
struct StartDirectoryDescription {
  const char16_t* DialogText;
  const char16_t* InitialDir;
  const char16_t* StorageRoot;  // key below HKEY_CURRENT_USER
};
extern const StartDirectoryDescription kStartDirectory;

}  // namespace quillmere
