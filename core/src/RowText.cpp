// The rows' text, written piece by piece.
#include "RowText.h"

namespace quillmere {

RowTextWriter::RowTextWriter(RowTextOut& out) : out_(out) {
  for (const std::u16string_view caption : kColumnCaptions) {
    out_.Text(caption);
    out_.Text(u"\t");
  }
  out_.Text(u"\r\n");
}

void RowTextWriter::AppendRow(const std::u16string& filename) {
  if (rowOpen_) out_.Text(u"\r\n");
  out_.Path(filename);
  rowOpen_ = true;
}

void RowTextWriter::AddValue(const std::u16string& value) {
  out_.Text(u"\t");
  out_.Text(value);
}

void RowTextWriter::Finish() {
  if (rowOpen_) out_.Text(u"\r\n");
  rowOpen_ = false;
}

}  // namespace quillmere
