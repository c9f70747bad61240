// The result list's two orders, as plain functions over rows.
//   caption order: the user's locale collation with letter case significant (lstrcmpW), kept by
//                  the list whenever a caption changes;
//   header order:  plain UTF-16 code units per column, with lacking values first and blank texts
//                  before all others, reversed for a descending sort.
#pragma once

#include <string>
#include <string_view>

#include "ResultRow.h"

namespace quillmere {

// lstrcmpW of the two captions: negative, zero or positive.
int CompareCaptions(const ResultRow& a, const ResultRow& b) noexcept;

// The header sort's comparison for column 0 (caption) to 3: negative when a comes before b
// ascending, positive when after, zero when equal.
int CompareForColumn(const ResultRow& a, const ResultRow& b, int column) noexcept;

// The value rule of the header sort: blank texts (nothing above U+0020) are equal and come first,
// the others compare by code units.
int CompareValues(std::u16string_view x, std::u16string_view y) noexcept;

}  // namespace quillmere
