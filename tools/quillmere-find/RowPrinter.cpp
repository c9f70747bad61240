// Buffered writing of result rows to a byte stream.
#include "RowPrinter.h"

#include "Utf.h"

namespace quillmere {
namespace {
constexpr size_t kFlushSize = 64 * 1024;
}

RowPrinter::RowPrinter(std::FILE* out) : out_(out) {
  buffer_ = "Filename\tComments 1-3\tAcquDate\tPolarity\t\r\n";
}

RowPrinter::~RowPrinter() { Finish(); }

void RowPrinter::AppendRow(const std::u16string& filename) {
  if (rowOpen_) buffer_ += "\r\n";
  if (buffer_.size() >= kFlushSize) Flush();
  AppendUtf8(filename, buffer_);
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
  std::fflush(out_);
}

void RowPrinter::Flush() {
  std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  buffer_.clear();
}

}  // namespace quillmere
