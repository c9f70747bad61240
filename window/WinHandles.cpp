// The owners of WinHandles.h that need more than one call.
#include "WinHandles.h"

#include <objbase.h>

#include "Errors.h"

namespace quillmere::window {

ComApartment::ComApartment() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    throw Exception(u"COM cannot be initialised on the window's thread");
  }
}

ComApartment::~ComApartment() { CoUninitialize(); }

OpenClipboardScope::OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}

OpenClipboardScope::~OpenClipboardScope() {
  if (open_) CloseClipboard();
}

}  // namespace quillmere::window
