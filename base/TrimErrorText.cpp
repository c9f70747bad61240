// Shared by both file layers and the Win32 error texts: system texts end in full stops and line
// breaks that the messages drop.
#include "Errors.h"

namespace quillmere {

std::u16string TrimErrorText(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] <= u' ' || text[end - 1] == u'.')) --end;
  return std::u16string(text.substr(0, end));
}

}  // namespace quillmere
