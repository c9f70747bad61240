// The main window frmMain: its controls made from the description table, their layout, the window's
// own pointer, the two buttons' states and the search from the window. Its messages reach the On*
// members through the window base; a failure of its handlers or of its controls' (which hand theirs
// up to the form) is shown in the error box. The handlers of the start directory and of the Open
// button live in their own files.
//
// The start directory field JvDirectoryEdit takes over the read-only EDIT that the table makes;
// SetStartDirectory() sets the field's text, which the search root follows, StartDirectory() reads
// the field. FormShow, FormClose and JvDirectoryEditAfterDialog live in MainFormStartDirectory.cpp.
// btnOpenInFlexClick opens the list's selected rows through the flexAnalysis link Application_FA1.
// Every control is an object that answers its own messages; the buttons' click events are wired to
// the handlers where the controls are made.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <tuple>

#include "Controls.h"
#include "DirectoryEdit.h"
#include "FlexAnalysis_OCX.h"
#include "FormDescription.h"
#include "RegistryStorage.h"
#include "ResultList.h"
#include "UniqueAny.h"
#include "Wnd.h"

namespace quillmere {

class TApplication;

// The file-search component: it holds the directory that the next search walks.
struct TJvSearchFiles {
  std::u16string RootDirectory;
};

// What a close request does once FormClose has run: caNone keeps the window open.
enum class TCloseAction { caNone, caHide };

class TfrmMain final : public quillmere::Wnd {
 public:
  // Creates the window and its controls, hidden; dpi is the screen density it is laid out for.
  // Throws quillmere::Exception when the window cannot be created.
  explicit TfrmMain(TApplication& application, int dpi = ScreenDpi());
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;
  ~TfrmMain();

  // Runs FormShow, then shows the window with the focus in the first control.
  void Show(int showCommand);

  static int ScreenDpi() noexcept;

  void SetStartDirectory(const std::u16string& path);
  std::u16string StartDirectory() const;

  // Whether the window's own pointer is the hourglass, that is a search is running.
  bool Busy() const noexcept { return busy_; }

  // Handlers; the sender is the window of the control (or the form) that raised the event.
  void btnSearchClick(HWND Sender);
  void btnOpenInFlexClick(HWND Sender);
  void FormShow(HWND Sender);
  void FormClose(HWND Sender, TCloseAction& Action);
  void JvDirectoryEditAfterDialog(HWND Sender, std::u16string& Name, bool& Action);

  // Controls and components, named as in the window's description.
  TJvDirectoryEdit JvDirectoryEdit;
  Button btnSearch;
  Control edSearchText;
  Button btnOpenInFlex;
  Control Label1;
  Control Label2;
  TJvListView JvListView1;
  TJvSearchFiles JvSearchFiles1;
  TJvAppRegistryStorage JvAppRegistryStorage1{kStartDirectory.StorageRoot};
  quillmere::TApplication_FA Application_FA1;

 private:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The system's dialog manager: the focus moved by Tab and the arrows (the text of a field it lands
  // on selected) and kept while the window is inactive; no button is the default, so Enter in a
  // field clicks nothing.
  LRESULT Unanswered(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
  void OnDestroyed() noexcept override;
  // The description of the window's controls, each row with the member below that binds it.
  static const std::array<ControlDescription, 7> kControls;
  void CreateControls();
  void BindStartDirectory(HWND window);
  void BindSearchButton(HWND window);
  void BindSearchText(HWND window);
  void BindOpenButton(HWND window);
  void BindList(HWND window);
  template <Control TfrmMain::*Member>
  void BindControl(HWND window) {
    (this->*Member).Attach(window);
  }
  void SetClientSize();
  void LayOut(SIZE clientSize);
  RECT DesignBounds(const ControlDescription& control, HWND child) const;
  // The window's own pointer shows over its background and its labels (the controls show theirs):
  // the hourglass while a search runs, else the arrow.
  bool ShowsOwnPointer(HWND under) const noexcept;
  void SetOwnPointer() const;
  void SetBusy(bool busy);
  void OnCommand(int id);
  bool OnSetCursor(HWND under, int hitTest);
  void OnClose();

  TApplication& application_;
  const int dpi_;
  UniqueWindow handle_;  // the same window as Handle(), owned: destroyed with the form
  UniqueFont font_;
  UniqueIcon icon_;
  UniqueIcon smallIcon_;
  // Each control's window and its place in the designed client area, scaled; LayOut anchors from
  // these.
  struct PlacedControl {
    HWND window = nullptr;
    RECT designBounds{};
  };
  std::array<PlacedControl, std::tuple_size_v<decltype(kControls)>> placed_{};
  bool busy_ = false;
};

}  // namespace quillmere
