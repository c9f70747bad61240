// One row of the result list as it reads: the caption (the file path, editable) and the values that
// the search gave it so far. A value the search never gave is lacking, which the sorting and copying
// rules treat differently from an empty text.
#pragma once

#include <string>
#include <vector>

namespace quillmere {

struct ResultRow {
  std::u16string Caption;
  std::vector<std::u16string> Values;  // Comments, AcquDate, Polarity, as far as given

  bool operator==(const ResultRow&) const = default;
};

}  // namespace quillmere
