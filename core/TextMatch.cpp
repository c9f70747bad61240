// Knuth-Morris-Pratt over lower-cased code units, lower-casing the text on the fly rather than
// copying it.
#include "TextMatch.h"

#include "LowerCase.h"

namespace quillmere {

CaseInsensitivePattern::CaseInsensitivePattern(std::u16string_view searchText)
    : lowered_(LowerCase(searchText)), fallback_(lowered_.size(), 0) {
  size_t border = 0;
  for (size_t i = 1; i < lowered_.size(); ++i) {
    while (border > 0 && lowered_[i] != lowered_[border]) border = fallback_[border - 1];
    if (lowered_[i] == lowered_[border]) ++border;
    fallback_[i] = border;
  }
}

bool CaseInsensitivePattern::OccursIn(std::u16string_view text) const {
  const size_t length = lowered_.size();
  if (length == 0 || length > text.size()) return false;
  const char16_t first = lowered_[0];
  size_t matched = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = LowerCase(text[i]);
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

}  // namespace quillmere
