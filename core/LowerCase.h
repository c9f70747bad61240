// The simple Unicode lower-case mapping of the Basic Multilingual Plane, one code unit to one, so a
// lower-cased text keeps its length and its positions. Surrogates and unmapped units stay as they are.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmere {

// Indexed by code unit; built at compile time from the generated table.
extern const std::array<char16_t, 0x10000> kLowerCase;

inline char16_t LowerCase(char16_t unit) { return kLowerCase[unit]; }

std::u16string LowerCase(std::u16string_view text);

}  // namespace quillmere
