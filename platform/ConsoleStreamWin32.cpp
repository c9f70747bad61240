// The standard streams on Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "ConsoleStream.h"
#include "Utf.h"

namespace quillmere {

void UseBinaryOutput(std::FILE* stream) noexcept { _setmode(_fileno(stream), _O_BINARY); }

// Windows' C library reports a closed pipe as EINVAL, so its system error tells: ERROR_NO_DATA from
// Windows, ERROR_PIPE_NOT_CONNECTED from Wine over a Unix pipe.
bool ReaderClosedThePipe() noexcept {
  return _doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED ||
         _doserrno == ERROR_BROKEN_PIPE;
}

std::string PathBytes(std::u16string_view path) { return ToUtf8(path); }

}  // namespace quillmere
