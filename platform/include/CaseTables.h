// The platform's letter case, one code unit to one: in the Windows build the system's own mappings
// (CharLowerBuffW, CharUpperBuffW), which differ from Unicode's on a few characters such as the Kelvin
// sign; elsewhere Unicode's simple mappings of the Basic Multilingual Plane, generated from
// UnicodeData.txt (LowerCaseTable.inc, UpperCaseTable.inc). Surrogates and unmapped units map to
// themselves.
#pragma once

#include <array>

namespace quillmere {

// Indexed by code unit. Made at compile time from the generated tables, or in the Windows build once at
// start-up.
extern const std::array<char16_t, 0x10000> kLowerCase;
extern const std::array<char16_t, 0x10000> kUpperCase;

}  // namespace quillmere
