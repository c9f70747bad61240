// The full path of the running program's executable.
#pragma once

#include <string>

namespace quillmere {

std::u16string ExecutablePath();

}  // namespace quillmere
