// The header sort's comparison: plain UTF-16 code units per column, blank texts (nothing above
// U+0020) equal to each other and before every other text, and a value the row lacks before every
// text. Descending is its exact reverse.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere {

// The value rule: negative when x comes before y ascending, positive when after, zero when equal.
int CompareValues(std::u16string_view x, std::u16string_view y) noexcept;

// The same for values that a row may lack (nullopt), as columns 1 to 3 may.
int CompareColumnValues(std::optional<std::u16string_view> x, std::optional<std::u16string_view> y) noexcept;

}  // namespace quillmere
