// Writes the rows' text (RowText.h) to a byte stream as UTF-8, buffered; rows are written as they are
// found, so a failed search still shows the rows it made. A path is written so that it opens again:
// on POSIX its name bytes as they are.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "ConsoleStream.h"
#include "RowText.h"
#include "Search.h"

namespace quillmere {

// The output cannot be written (a full disk, a pipe whose reader has gone): nothing printed may be
// taken as complete.
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& message, bool readerClosed)
      : std::runtime_error(message), readerClosed_(readerClosed) {}

  // The output is a pipe that its reader closed: it read what it wanted, which is no failure to tell of.
  // POSIX ends the program by SIGPIPE before this; this comes where SIGPIPE is ignored or does not
  // exist (Windows).
  bool ReaderClosed() const noexcept { return readerClosed_; }

 private:
  bool readerClosed_;
};

class RowPrinter final : public RowTextOut, public SpectrumRowSink {
 public:
  explicit RowPrinter(std::FILE* out);
  RowPrinter(const RowPrinter&) = delete;
  RowPrinter& operator=(const RowPrinter&) = delete;

  // Both throw OutputError when a write fails.
  void Text(std::u16string_view text) override;
  void Path(std::u16string_view path) override;
  // A row's line, as the search hands the row over.
  void AddRow(const SpectrumRow& row) override { WriteRowText(row, *this); }
  // Writes and flushes everything still buffered. Throws OutputError.
  void Finish();

 private:
  void Flush();

  std::FILE* out_;
  std::string buffer_;
};

}  // namespace quillmere
