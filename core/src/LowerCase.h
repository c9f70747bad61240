// Letter case one code unit to one, so a lower-cased text keeps its length and its positions. The
// mappings are the platform's (CaseTables.h): one load per unit in the search loop, no branches.
#pragma once

#include <string>
#include <string_view>

#include "CaseTables.h"

namespace quillmere {

inline char16_t LowerCase(char16_t unit) { return kLowerCase[unit]; }
inline char16_t UpperCase(char16_t unit) { return kUpperCase[unit]; }

std::u16string LowerCase(std::u16string_view text);

}  // namespace quillmere
