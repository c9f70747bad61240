// The start directory field (class TJvDirectoryEdit): takes over a read-only single-line EDIT that
// shows one folder. The user can select and copy its text but never edit it; the folder changes only
// through the shell's folder browser (the field's folder button, or Alt+Down) or by dropping a file or
// folder onto the field. Every change of the text is reported, so the search root can follow it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "Controls.h"
#include "UniqueAny.h"
#include "Wnd.h"

namespace quillmere {

// The folder the browser starts in: the field's text, else the initial folder, else "\"; and "\"
// whenever the folder so found is no existing directory.
std::u16string StartingFolder(const std::u16string& fieldText, const std::u16string& initialFolder,
                              const std::function<bool(const std::u16string&)>& isDirectory);

// The text a dropped item gives the field: for an existing file the folder that holds it, otherwise
// the dropped path; then one trailing delimiter removed, except from a drive root such as "D:\".
std::u16string DroppedFolder(const std::u16string& droppedPath, bool isFile);

bool IsExistingDirectory(const std::u16string& path);

// The failures of the field's own actions (browse, drop) go to its parent's failure handler, or to
// the field's own when SetOnFailure gives it one.
class TJvDirectoryEdit final : public quillmere::Wnd {
 public:
  // name and accepted may be changed by the handler; the field then uses what the handler left.
  using AfterDialogHandler =
      std::function<void(TJvDirectoryEdit& sender, std::u16string& name, bool& accepted)>;
  using ChangeHandler = std::function<void(TJvDirectoryEdit& sender)>;

  TJvDirectoryEdit() = default;
  ~TJvDirectoryEdit() override;

  // Takes over edit, a single-line EDIT with ES_READONLY laid out for dpi: adds the folder button
  // inside its right end and accepts dropped files.
  void Attach(HWND edit, int dpi);
  // The field stands for its window wherever a window is expected.
  operator HWND() const noexcept { return Handle(); }
  HWND Button() const noexcept { return button_.Handle(); }

  std::u16string Text() const;
  // Sets the text and reports the change.
  void SetText(const std::u16string& text);

  void SetDialogText(std::u16string text) { dialogText_ = std::move(text); }
  const std::u16string& InitialDir() const noexcept { return initialDir_; }
  void SetInitialDir(std::u16string folder) { initialDir_ = std::move(folder); }

  void SetOnAfterDialog(AfterDialogHandler handler) { onAfterDialog_ = std::move(handler); }
  void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

  // Opens the browser and applies the user's choice, as the folder button does.
  void Browse();
  // Takes the first dropped item, as a drop onto the field does. Does not free drop.
  void DropFiles(HDROP drop);

 private:
  // The folder button: its click reflected by the field, and drawn by itself when the field reflects
  // its WM_DRAWITEM, since Wine's themed icon buttons inside an EDIT show no icon.
  class FolderButton final : public quillmere::Button {
   public:
    void Create(HWND field);
    void Destroy() noexcept;

   private:
    bool OnDrawItemReflect(const DRAWITEMSTRUCT& item) override;

    UniqueIcon folderIcon_;
  };

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A read-only EDIT is drawn grey like a disabled one unless its parent gives it the colours of a
  // normal field. Null while the field is disabled, which keeps the platform's disabled look.
  HBRUSH OnCtlColorStaticReflect(HDC dc) override;
  void LayOutButton();

  FolderButton button_;
  int dpi_ = 96;
  std::u16string dialogText_;
  std::u16string initialDir_;
  AfterDialogHandler onAfterDialog_;
  ChangeHandler onChange_;
};

}  // namespace quillmere
