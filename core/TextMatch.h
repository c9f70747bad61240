// Case-insensitive substring test: whether the lower-cased search text occurs in the lower-cased
// parameter text. Linear in the text's length whatever the search text, so a long search text over a
// large file cannot stall the search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class CaseInsensitivePattern {
 public:
  explicit CaseInsensitivePattern(std::u16string_view searchText);

  // The lower-cased search text as given.
  const std::u16string& Lowered() const noexcept { return lowered_; }
  // Whether the pattern occurs in the lower-cased form of text. An empty pattern occurs nowhere.
  bool OccursIn(std::u16string_view text) const;

 private:
  std::u16string lowered_;
  std::vector<size_t> fallback_;  // Knuth-Morris-Pratt: longest proper border of each prefix
};

}  // namespace quillmere
