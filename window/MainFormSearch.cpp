// The Search button: the window's side of a search. The button is disabled, the list emptied and
// the window's pointer made the hourglass; the search runs with the field's current text and a
// pump; then, however it ended, the pointer, the Search button and the Open button are set again,
// before a failure reaches the error box.
#include <chrono>
#include <string>

#include "Application.h"
#include "AtScopeExit.h"
#include "MainForm.h"
#include "Search.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Drawing the list after every added row would cost more than the search itself, so while a search
// runs the list is drawn at the pumps about ten times a second.
constexpr std::chrono::milliseconds kListRefreshInterval{100};

}  // namespace

// A click queued behind the running search never gets here: the button is disabled meanwhile, and a
// disabled Button raises no click.
void TfrmMain::btnSearchClick(HWND Sender) {
  const bool hadFocus = GetFocus() == Sender;
  EnableWindow(btnSearch, FALSE);
  JvListView1.Clear();
  SetBusy(true);
  JvListView1.BeginUpdate();
  std::chrono::steady_clock::time_point drawn{};  // long ago: the first pump draws the emptied list
  const AtScopeExit endOfSearch([&] {
    JvListView1.EndUpdate();
    SetBusy(false);
    EnableWindow(btnSearch, TRUE);
    EnableWindow(btnOpenInFlex, JvListView1.RowCount() > 0);
    // Disabling the focused button took the focus away; a keyboard user gets it back.
    if (hadFocus && !GetFocus() && GetActiveWindow() == handle_.Get()) SetFocus(btnSearch);
  });
  // A copy: a drop or a browse in the search's pumps sets the next search's root, not this one's.
  const std::u16string root = JvSearchFiles1.RootDirectory;
  SearchSpectra(
      root, WindowText(edSearchText), [this] { return WindowText(edSearchText); },
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - drawn < kListRefreshInterval) {
          application_.ProcessMessages();
          return;
        }
        drawn = now;
        JvListView1.EndUpdate();
        application_.ProcessMessages();
        JvListView1.BeginUpdate();
      },
      JvListView1);
}

}  // namespace quillmere
