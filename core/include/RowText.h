// The text form of result rows, the same wherever rows leave the program (the result list's copy,
// quillmere-find): a header line with a tab after each column caption, then one line per row, its
// path and then a tab before each value the row has. A value the row lacks (the search failed before
// it) is left out together with its tab, so it does not read as an empty one. Every line ends with
// CR LF. A field that holds a tab, a CR or an LF, or that begins with a double quote, is written as
// spreadsheets write such a cell: in double quotes, each double quote in it doubled, so that a value
// never makes cells or rows of its own; every other field stays as it is. A row's line is written as
// the row comes, so a search that fails still shows the rows it made.
#pragma once

#include <string>
#include <string_view>

#include "Search.h"

namespace quillmere {

// The result list's column captions, in the order of SpectrumRow's fields.
inline constexpr std::u16string_view kColumnCaptions[] = {u"Filename", u"Comments 1-3", u"AcquDate",
                                                          u"Polarity"};

// Where the text goes, piece by piece. Paths come apart from the rest (a quoted one in the pieces
// between its quotes), so that a byte stream can keep a path's bytes as the file system has them.
class RowTextOut {
 public:
  virtual void Text(std::u16string_view text) = 0;
  virtual void Path(std::u16string_view path) = 0;

 protected:
  ~RowTextOut() = default;
};

// All of it into one UTF-16 text.
class RowTextString final : public RowTextOut {
 public:
  void Text(std::u16string_view text) override { text_ += text; }
  void Path(std::u16string_view path) override { text_ += path; }

  const std::u16string& Result() const noexcept { return text_; }

 private:
  std::u16string text_;
};

// The header line.
void WriteHeaderText(RowTextOut& out);
// One row's line: its path, then a tab and each value it has.
void WriteRowText(const SpectrumRow& row, RowTextOut& out);

}  // namespace quillmere
