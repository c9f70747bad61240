// Buffered writing of the rows' text to a byte stream; every write is checked.
#include "RowPrinter.h"

#include <cerrno>
#include <cstring>

#include "ConsoleStream.h"
#include "Utf.h"

namespace quillmere {
namespace {
constexpr size_t kFlushSize = 64 * 1024;

[[noreturn]] void ThrowOutputError(std::FILE* out) {
  const std::string message = std::string("cannot write the rows: ") + std::strerror(errno);
  throw OutputError(message, ReaderClosedThePipe(out));
}

}  // namespace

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
  if (std::fflush(out_) != 0) ThrowOutputError(out_);
}

void RowPrinter::Flush() {
  const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  const bool complete = written == buffer_.size();
  buffer_.clear();
  if (!complete) ThrowOutputError(out_);
}

}  // namespace quillmere
