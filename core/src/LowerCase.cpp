// Lower-casing a whole text through the platform's table.
#include "LowerCase.h"

namespace quillmere {

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) lower[i] = kLowerCase[static_cast<char16_t>(text[i])];
  return lower;
}

}  // namespace quillmere
