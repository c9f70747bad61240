// The folder browser's watcher. Every step waits for the state it acts on (the browser shown, its
// starting folder selected, the clicked folder selected), never for a time: the browser runs on the
// test's thread, which may be slow to get there under load. The bound on each wait only turns a
// browser that never gets there into a failed expectation instead of a hung test.
#include "BrowserWatcher.h"

#include <commctrl.h>

#include <chrono>

#include "Utf.h"
#include "WideText.h"

namespace quillmere {
namespace {

constexpr auto kGiveUpAfter = std::chrono::seconds(120);

template <typename Condition>
bool WaitUntil(const std::atomic<bool>& done, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  while (!condition()) {
    if (done || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct Search {
  HWND owner;
  const wchar_t* className;
  HWND found;
};

// Enumeration callbacks are functions of their own: a lambda converts to a pointer of the default
// calling convention, which on 32-bit Windows is not the callbacks' stdcall.
BOOL CALLBACK FindBrowserStep(HWND window, LPARAM data) {
  auto& s = *reinterpret_cast<Search*>(data);
  wchar_t className[16];
  GetClassNameW(window, className, 16);
  if (GetWindow(window, GW_OWNER) == s.owner && lstrcmpW(className, s.className) == 0 &&
      IsWindowVisible(window)) {
    s.found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindBrowser(HWND owner) {
  Search search{owner, L"#32770", nullptr};
  EnumWindows(FindBrowserStep, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK FindTreeStep(HWND child, LPARAM data) {
  wchar_t className[32];
  GetClassNameW(child, className, 32);
  if (lstrcmpW(className, WC_TREEVIEWW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = child;
  return FALSE;
}

HWND TreeOf(HWND dialog) {
  HWND tree = nullptr;
  EnumChildWindows(dialog, FindTreeStep, reinterpret_cast<LPARAM>(&tree));
  return tree;
}

BOOL CALLBACK ShowsTextStep(HWND child, LPARAM data) {
  auto& s = *reinterpret_cast<std::pair<const wchar_t*, bool>*>(data);
  wchar_t buffer[256] = {};
  GetWindowTextW(child, buffer, 256);
  if (lstrcmpW(s.first, buffer) == 0) s.second = true;
  return !s.second;
}

bool ShowsText(HWND dialog, const wchar_t* text) {
  std::pair<const wchar_t*, bool> search{text, false};
  EnumChildWindows(dialog, ShowsTextStep, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

std::u16string ItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = {};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = MAX_PATH;
  if (!item || !TreeView_GetItem(tree, &query)) return {};
  return FromWide(text);
}

HTREEITEM SiblingNamed(HWND tree, HTREEITEM item, const std::u16string& name) {
  const HTREEITEM parent = TreeView_GetParent(tree, item);
  for (HTREEITEM sibling = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree); sibling;
       sibling = TreeView_GetNextSibling(tree, sibling)) {
    if (ItemText(tree, sibling) == name) return sibling;
  }
  return nullptr;
}

// A left click at the middle of the item's text, as the mouse makes it.
void Click(HWND tree, HTREEITEM item) {
  TreeView_EnsureVisible(tree, item);
  RECT text{};
  if (!TreeView_GetItemRect(tree, item, &text, TRUE)) return;
  POINT middle{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
  ClientToScreen(tree, &middle);
  SetCursorPos(middle.x, middle.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace

BrowserWatcher::BrowserWatcher(HWND owner, BrowserAnswer answer)
    : thread_([this, owner, answer] { Watch(owner, answer); }) {}

BrowserWatcher::~BrowserWatcher() {
  if (thread_.joinable()) Finish();
}

BrowserSeen BrowserWatcher::Finish() {
  done_ = true;
  thread_.join();
  return seen_;
}

void BrowserWatcher::Watch(HWND owner, const BrowserAnswer& answer) {
  HWND dialog = nullptr;
  if (!WaitUntil(done_, [&] { return (dialog = FindBrowser(owner)) != nullptr; })) return;
  // Answered once the browser's thread is back in its message loop, done with opening.
  SendMessageW(dialog, WM_NULL, 0, 0);
  seen_.found = true;
  const HWND tree = TreeOf(dialog);
  if (answer.startsAt) {
    WaitUntil(done_, [&] { return ItemText(tree, TreeView_GetSelection(tree)) == *answer.startsAt; });
  }
  seen_.openedAt = ItemText(tree, TreeView_GetSelection(tree));
  seen_.showsInstruction = ShowsText(dialog, L"Select Start Directory for Spectrum Search");
  seen_.ownerDisabled = !IsWindowEnabled(owner);
  RECT bounds;
  GetWindowRect(dialog, &bounds);
  seen_.centre = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  if (answer.click) {
    const HTREEITEM item = SiblingNamed(tree, TreeView_GetSelection(tree), *answer.click);
    if (item) {
      Click(tree, item);
      seen_.picked = WaitUntil(done_, [&] { return TreeView_GetSelection(tree) == item; });
    }
  }
  if (answer.select) {
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(AsWide(*answer.select)));
  }
  if (answer.selectItem) {
    SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(answer.selectItem));
  }
  PostMessageW(dialog, WM_COMMAND, answer.accept ? IDOK : IDCANCEL, 0);
}

}  // namespace quillmere
