// The start directory's side of the main window: the field taken over from the description's EDIT,
// the search root following every change of the field, and the remembered start directory, read
// from the settings storage when the window is shown and written when it is closed.
#include "MainForm.h"

namespace quillmere {
namespace {

constexpr char16_t kLastPath[] = u"LastPath";

}  // namespace

void TfrmMain::BindStartDirectory(HWND window) {
  JvDirectoryEdit.Attach(window, dpi_);
  JvDirectoryEdit.SetDialogText(kStartDirectory.DialogText);
  JvDirectoryEdit.SetInitialDir(kStartDirectory.InitialDir);
  JvDirectoryEdit.SetOnChange(
      [this](TJvDirectoryEdit& sender) { JvSearchFiles1.RootDirectory = sender.Text(); });
  JvDirectoryEdit.SetOnAfterDialog([this](TJvDirectoryEdit& sender, std::u16string& name, bool& accepted) {
    JvDirectoryEditAfterDialog(sender, name, accepted);
  });
}

// The search root follows the field's new text.
void TfrmMain::FormShow(HWND) { JvDirectoryEdit.SetText(JvAppRegistryStorage1.ReadString(kLastPath, u"")); }

// A registry that refuses the write must not keep the window open for good: OnClose lets the window
// close before the failure reaches the error box.
void TfrmMain::FormClose(HWND, TCloseAction&) {
  JvAppRegistryStorage1.WriteString(kLastPath, JvDirectoryEdit.Text());
}

void TfrmMain::JvDirectoryEditAfterDialog(HWND, std::u16string& Name, bool& Action) {
  if (Action) JvSearchFiles1.RootDirectory = Name;
}

}  // namespace quillmere
