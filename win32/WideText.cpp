// Reading a window's text into the program's text type.
#include "WideText.h"

namespace quillmere {

std::u16string WindowText(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)), u'\0');
  if (!text.empty()) {
    const int copied =
        GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size() + 1));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  }
  return text;
}

}  // namespace quillmere
