// Shared by both file layers: system texts end in full stops and line breaks that the messages drop.
#include "FileLayer.h"

namespace quillmere::files {

std::u16string TrimReason(std::u16string reason) {
  while (!reason.empty() && (reason.back() <= u' ' || reason.back() == u'.')) reason.pop_back();
  return reason;
}

}  // namespace quillmere::files
