// The program's texts are UTF-16 (char16_t); Win32 takes them as wchar_t, which is UTF-16 here too.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring ToWide(std::u16string_view text) { return {text.begin(), text.end()}; }
inline std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }

}  // namespace quillmere
