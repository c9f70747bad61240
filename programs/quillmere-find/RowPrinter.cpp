// Buffered writing of the rows' text to a byte stream; every write is checked.
#include "RowPrinter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "Utf.h"

namespace quillmere {
namespace {
constexpr size_t kFlushSize = 64 * 1024;

// Right after a failed write. Windows' C library reports a closed pipe as EINVAL, so its system error
// tells: ERROR_NO_DATA from Windows, ERROR_PIPE_NOT_CONNECTED from Wine over a Unix pipe.
bool ReaderClosed() {
#ifdef _WIN32
  return _doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED ||
         _doserrno == ERROR_BROKEN_PIPE;
#else
  return errno == EPIPE;
#endif
}

[[noreturn]] void ThrowOutputError() {
  const bool readerClosed = ReaderClosed();
  throw OutputError(std::string("cannot write the rows: ") + std::strerror(errno), readerClosed);
}

}  // namespace

std::string PathBytes(std::u16string_view path) {
#ifdef _WIN32
  return ToUtf8(path);
#else
  return NameToBytes(path);
#endif
}

RowPrinter::RowPrinter(std::FILE* out) : out_(out) {}

void RowPrinter::Text(std::u16string_view text) { AppendUtf8(text, buffer_); }

// A row's line begins with its path (or a quoted path's opening quote): the place to write out what a
// full buffer holds.
void RowPrinter::Path(std::u16string_view path) {
  if (buffer_.size() >= kFlushSize) Flush();
  buffer_ += PathBytes(path);
}

void RowPrinter::Finish() {
  Flush();
  if (std::fflush(out_) != 0) ThrowOutputError();
}

void RowPrinter::Flush() {
  const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  const bool complete = written == buffer_.size();
  buffer_.clear();
  if (!complete) ThrowOutputError();
}

}  // namespace quillmere
