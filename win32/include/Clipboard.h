// The clipboard, open for the lifetime of the owner. Opening fails when another window holds it.
#pragma once

#include <windows.h>

namespace quillmere {

class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) noexcept : open_(OpenClipboard(owner) != FALSE) {}
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }

  bool IsOpen() const noexcept { return open_; }

 private:
  bool open_;
};

}  // namespace quillmere
