// Answers the shell's folder browser from a thread of its own, the way a user answers it: it waits
// until the browser owned by a window has opened and has selected its starting folder, optionally
// picks another folder, then presses OK or Cancel.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace quillmere {

// What the watcher saw of the browser.
struct BrowserSeen {
  bool found = false;
  bool showsInstruction = false;
  bool ownerDisabled = false;
  POINT centre{};
  // The tree's selection when the browser had finished opening, as its tree shows it.
  std::u16string openedAt;
  // The answer's pick was made and the browser's tree shows it selected.
  bool picked = false;
};

struct BrowserAnswer {
  // The name the tree shows for the starting folder (its last component): the watcher acts only once
  // the tree has it selected. Unset where the browser cannot select the starting folder.
  std::optional<std::u16string> startsAt = std::nullopt;
  // A folder beside the starting folder, by the name the tree shows, clicked with the mouse.
  std::optional<std::u16string> click = std::nullopt;
  // A place the browser is asked to select: by its path, or as a shell item.
  std::optional<std::u16string> select = std::nullopt;
  PCIDLIST_ABSOLUTE selectItem = nullptr;
  bool accept = true;
};

class BrowserWatcher {
 public:
  BrowserWatcher(HWND owner, BrowserAnswer answer);
  BrowserWatcher(const BrowserWatcher&) = delete;
  BrowserWatcher& operator=(const BrowserWatcher&) = delete;
  ~BrowserWatcher();
  // Call once the browse has returned: ends the watch and says what was seen.
  BrowserSeen Finish();

 private:
  void Watch(HWND owner, const BrowserAnswer& answer);

  std::atomic<bool> done_ = false;
  BrowserSeen seen_;
  std::thread thread_;
};

}  // namespace quillmere
