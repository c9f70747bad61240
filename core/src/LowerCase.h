// Letter case one code unit to one, so a lower-cased text keeps its length and its positions. The
// mappings are the platform's: in the Windows build the system's own (CharLowerBuffW, CharUpperBuffW),
// which differ from Unicode's on a few characters such as the Kelvin sign; elsewhere Unicode's simple
// mappings of the Basic Multilingual Plane, generated from UnicodeData.txt. Surrogates and unmapped
// units stay as they are.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmere {

// Indexed by code unit: one load per unit in the search loop, no branches. Made at compile time from
// the generated tables, or in the Windows build once at start-up.
extern const std::array<char16_t, 0x10000> kLowerCase;
extern const std::array<char16_t, 0x10000> kUpperCase;

inline char16_t LowerCase(char16_t unit) { return kLowerCase[unit]; }
inline char16_t UpperCase(char16_t unit) { return kUpperCase[unit]; }

std::u16string LowerCase(std::u16string_view text);

}  // namespace quillmere
