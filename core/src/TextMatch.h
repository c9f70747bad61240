// Case-insensitive substring test: whether the lower-cased search text occurs in the lower-cased
// parameter text. Linear in the text's length whatever the search text, so a long search text over a
// large file cannot stall the search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "LowerCase.h"

namespace quillmere {

class CaseInsensitivePattern {
 public:
  explicit CaseInsensitivePattern(std::u16string_view searchText);

  // The lower-cased search text as given.
  const std::u16string& Lowered() const noexcept { return lowered_; }
  // Whether the pattern occurs in the lower-cased form of text. An empty pattern occurs nowhere.
  bool OccursIn(std::u16string_view text) const {
    return Scan(text.data(), text.size(), [](char16_t unit) { return LowerCase(unit); });
  }

  // Knuth-Morris-Pratt over fold(data[0]) ... fold(data[count - 1]), lower-casing on the fly rather
  // than copying the text.
  template <typename Unit, typename Fold>
  bool Scan(const Unit* data, size_t count, Fold fold) const {
    const size_t length = lowered_.size();
    if (length == 0 || length > count) return false;
    const char16_t first = lowered_[0];
    size_t matched = 0;
    for (size_t i = 0; i < count; ++i) {
      const char16_t unit = fold(data[i]);
      if (matched == 0) {
        // Most units start no match; skip them without touching the fallback table.
        if (unit != first) continue;
        matched = 1;
      } else {
        while (matched > 0 && unit != lowered_[matched]) matched = fallback_[matched - 1];
        if (unit == lowered_[matched]) ++matched;
      }
      if (matched == length) return true;
    }
    return false;
  }

 private:
  std::u16string lowered_;
  std::vector<size_t> fallback_;  // the longest proper border of each prefix
};

}  // namespace quillmere
