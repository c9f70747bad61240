// The owners of WinHandles.h that need more than one call.
#include "WinHandles.h"

namespace quillmere::window {

OpenClipboardScope::OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}

OpenClipboardScope::~OpenClipboardScope() {
  if (open_) CloseClipboard();
}

}  // namespace quillmere::window
