// The Search button: the window's side of a search. The button is disabled, the list emptied and
// the window's pointer made the hourglass; the search runs with the field's current text and a
// pump; then, however it ended, the pointer, the Search button and the Open button are set again,
// before a failure reaches the error box.
#include <utility>

#include "Application.h"
#include "MainForm.h"
#include "SpectrumSearch.h"
#include "WideText.h"

namespace quillmere::window {
namespace {

// Runs an action when the scope is left, normally or by a failure.
template <typename Action>
class AtScopeExit {
 public:
  explicit AtScopeExit(Action action) : action_(std::move(action)) {}
  AtScopeExit(const AtScopeExit&) = delete;
  AtScopeExit& operator=(const AtScopeExit&) = delete;
  ~AtScopeExit() { action_(); }

 private:
  Action action_;
};

}  // namespace

void TfrmMain::btnSearchClick(HWND Sender) {
  const bool hadFocus = GetFocus() == Sender;
  EnableWindow(btnSearch, FALSE);
  JvListView1.Clear();
  SetBusy(true);
  const AtScopeExit endOfSearch([&] {
    SetBusy(false);
    EnableWindow(btnSearch, TRUE);
    EnableWindow(btnOpenInFlex, JvListView1.RowCount() > 0);
    // Disabling the focused button took the focus away; a keyboard user gets it back.
    if (hadFocus && !GetFocus() && GetActiveWindow() == handle_.Get()) SetFocus(btnSearch);
  });
  SearchSpectra(
      JvSearchFiles1.RootDirectory, [this] { return WindowText(edSearchText); },
      [this] { application_.ProcessMessages(); }, JvListView1);
}

}  // namespace quillmere::window
