// The Knuth-Morris-Pratt fallback table of a lower-cased search text.
#include "TextMatch.h"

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

}  // namespace quillmere
