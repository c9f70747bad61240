// Writes search hits as the result list copies them with no row selected: a header line with a tab
// after each caption, then one line per row (the path, then a tab before each value the row has), every
// line ended by CR LF, UTF-8. Rows are written as they are found, so a failed search still shows
// the rows it made.
#pragma once

#include <cstdio>
#include <string>

#include "Search.h"

namespace quillmere {

class RowPrinter final : public SpectrumRows {
 public:
  explicit RowPrinter(std::FILE* out);
  RowPrinter(const RowPrinter&) = delete;
  RowPrinter& operator=(const RowPrinter&) = delete;
  // Ends the last row and writes everything still buffered.
  ~RowPrinter();

  void AppendRow(const std::u16string& filename) override;
  void AddValue(const std::u16string& value) override;
  void Finish();

 private:
  void Flush();

  std::FILE* out_;
  std::string buffer_;
  bool rowOpen_ = false;
};

}  // namespace quillmere
