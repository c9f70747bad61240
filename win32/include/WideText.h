// The program's texts are UTF-16 in char16_t; the Win32 API takes UTF-16 in wchar_t, a type of the
// same size here, so a text passes between them unchanged.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quillmere {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// The text's units as wchar_t, in place. Zero-terminated where the text is: a std::u16string, or a
// view of a whole zero-terminated text (the list's pooled texts); a view into the middle of a text
// is not, and suits only calls that take a length.
inline const wchar_t* AsWide(std::u16string_view text) noexcept {
  return reinterpret_cast<const wchar_t*>(text.data());
}
inline std::wstring ToWide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::u16string FromWide(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The whole text of a window (a control's text, a window's caption).
std::u16string WindowText(HWND window);

}  // namespace quillmere
