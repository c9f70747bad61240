// The standard streams on Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "ConsoleStream.h"
#include "Utf.h"

namespace quillmere {

void UseBinaryOutput(std::FILE* stream) noexcept { _setmode(_fileno(stream), _O_BINARY); }

namespace {

bool IsClosedPipeError(unsigned long error) noexcept {
  return error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE;
}

}  // namespace

// Windows' C library reports a closed pipe as EINVAL, so its system error tells: ERROR_NO_DATA from
// Windows, ERROR_PIPE_NOT_CONNECTED from Wine over a Unix pipe. A write that the closing reader cut
// short is no system error at all: Wine reports the part the pipe took as a success, and the C
// library fails the whole write with no system error (3 of 10 runs of a closed pipe here). Another
// write then tells: a closed pipe refuses it. The output has failed either way; the byte only adds
// to a stream whose writer reports the failure.
bool ReaderClosedThePipe(std::FILE* stream) noexcept {
  if (IsClosedPipeError(_doserrno)) return true;
  if (_doserrno != 0) return false;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) return false;
  DWORD written = 0;
  return !WriteFile(handle, "\n", 1, &written, nullptr) && IsClosedPipeError(GetLastError());
}

std::string PathBytes(std::u16string_view path) { return ToUtf8(path); }

}  // namespace quillmere
