// Buffered writing of result rows to a byte stream; every write is checked.
#include "RowPrinter.h"

#include <cerrno>
#include <cstring>

#include "Utf.h"

namespace quillmere {
namespace {
// Collects the header and rows in memory and passes them to the stream in large blocks. A row
// starts with AppendRow, grows with AddValue and gets its line end from the next AppendRow or from
// Finish, which must come last or the buffered tail is lost.
constexpr size_t kFlushSize = 64 * 1024;

[[noreturn]] void ThrowOutputError() {
  throw OutputError(std::string("cannot write the rows: ") + std::strerror(errno));
}

}  // namespace

std::string PathBytes(const std::u16string& path) {
#ifdef _WIN32
  return ToUtf8(path);
#else
  return NameToBytes(path);
#endif
}

RowPrinter::RowPrinter(std::FILE* out) : out_(out) {
  buffer_ = "Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n";
}

void RowPrinter::AppendRow(const std::u16string& filename) {
  if (rowOpen_) buffer_ += "\r\n";
  // Checked only between rows, so one long row can take the buffer past the limit.
  if (buffer_.size() >= kFlushSize) Flush();
  buffer_ += PathBytes(filename);
  rowOpen_ = true;
}

void RowPrinter::AddValue(const std::u16string& value) {
  buffer_ += '\t';
  AppendUtf8(value, buffer_);
}

void RowPrinter::Finish() {
  if (rowOpen_) buffer_ += "\r\n";
  rowOpen_ = false;
  Flush();
  // fwrite may leave data in the stream's own buffer, so a full disk may only show here.
  if (std::fflush(out_) != 0) ThrowOutputError();
}

void RowPrinter::Flush() {
  const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  const bool complete = written == buffer_.size();
  buffer_.clear();
  if (!complete) ThrowOutputError();
}

}  // namespace quillmere
