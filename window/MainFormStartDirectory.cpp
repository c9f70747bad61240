// The start directory's handlers: the field's text becomes the search root when the window is
// shown and when a folder has been chosen in the browser. Closing stores nothing yet.
#include "MainForm.h"
#include "WideText.h"

namespace quillmere::window {

void TfrmMain::FormShow(HWND) { JvSearchFiles1.RootDirectory = WindowText(JvDirectoryEdit); }

void TfrmMain::FormClose(HWND, TCloseAction&) {}

void TfrmMain::JvDirectoryEditAfterDialog(HWND, std::u16string& Name, bool& Action) {
  if (Action) JvSearchFiles1.RootDirectory = Name;
}

}  // namespace quillmere::window
