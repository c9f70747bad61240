// The failure to open or read a file, in the one text both file layers give it.
#pragma once

#include <string>
#include <string_view>

#include "Errors.h"

namespace quillmere {

// "Datei <path> kann nicht geöffnet werden. <reason>"
EFOpenError OpenError(const std::u16string& path, std::u16string_view reason);

}  // namespace quillmere
