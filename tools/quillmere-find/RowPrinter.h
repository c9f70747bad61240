// Writes search hits as the result list copies them with no row selected: a header line with a tab
// after each caption, then one line per row (the path, then a tab before each value the row has), every
// line ended by CR LF, UTF-8. Rows are written as they are found, so a failed search still shows
// the rows it made. A path is written so that it opens again: on POSIX its name bytes as they are.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Search.h"

namespace quillmere {

// The output cannot be written (a full disk, a closed pipe): nothing printed may be taken as complete.
class OutputError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The bytes that name path on this platform: POSIX name bytes, UTF-8 on Windows.
std::string PathBytes(const std::u16string& path);

class RowPrinter final : public SpectrumRows {
 public:
  explicit RowPrinter(std::FILE* out);
  RowPrinter(const RowPrinter&) = delete;
  RowPrinter& operator=(const RowPrinter&) = delete;

  // Both throw OutputError when a write fails.
  void AppendRow(const std::u16string& filename) override;
  void AddValue(const std::u16string& value) override;
  // Ends the last row and writes and flushes everything still buffered. Throws OutputError.
  void Finish();

 private:
  void Flush();

  std::FILE* out_;
  std::string buffer_;
  bool rowOpen_ = false;
};

}  // namespace quillmere
