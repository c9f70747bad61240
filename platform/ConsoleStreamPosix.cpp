// The standard streams on POSIX.
#include <cerrno>

#include "ConsoleStream.h"
#include "Utf.h"

namespace quillmere {

void UseBinaryOutput(std::FILE*) noexcept {}

bool ReaderClosedThePipe(std::FILE*) noexcept { return errno == EPIPE; }

std::string PathBytes(std::u16string_view path) { return NameToBytes(path); }

}  // namespace quillmere
