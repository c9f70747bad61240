// The core's texts are char16_t, the Win32 API's are wchar_t; on Windows both are UTF-16 code units of
// the same size, so a text passes between them unchanged.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quillmere::window {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* AsWide(const std::u16string& text) noexcept {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string FromWide(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The whole text of a window (a control's text, a window's caption).
std::u16string WindowText(HWND window);

}  // namespace quillmere::window
