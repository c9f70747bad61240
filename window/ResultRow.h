// One row of the result list as the list itself keeps it: the caption (the file path, editable) and
// the values that the search gave it so far. A value the search never gave is lacking, which the
// sorting and copying rules treat differently from an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere {

struct ResultRow {
  std::u16string Caption;
  std::vector<std::u16string> Values;  // Comments, AcquDate, Polarity, as far as given
  std::uint64_t Serial = 0;            // tells rows apart across a clearing of the list

  // Value of column 1 to 3, or nullptr when the row lacks it.
  const std::u16string* Value(int column) const noexcept {
    const size_t index = static_cast<size_t>(column - 1);
    return column >= 1 && index < Values.size() ? &Values[index] : nullptr;
  }
};

}  // namespace quillmere
