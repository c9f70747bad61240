// The open error's text.
#include "OpenError.h"

namespace quillmere {

EFOpenError OpenError(const std::u16string& path, std::u16string_view reason) {
  return EFOpenError(u"Datei " + path + u" kann nicht geöffnet werden. " + std::u16string(reason));
}

}  // namespace quillmere
