// The rows' text, written piece by piece.
#include "RowText.h"

namespace quillmere {
namespace {

// A field that a spreadsheet would split into cells or rows, or would read as quoted.
bool NeedsQuotes(std::u16string_view field) {
  return field.find_first_of(u"\t\r\n") != std::u16string_view::npos || field.starts_with(u'"');
}

}  // namespace

RowTextWriter::RowTextWriter(RowTextOut& out) : out_(out) {
  for (const std::u16string_view caption : kColumnCaptions) {
    out_.Text(caption);
    out_.Text(u"\t");
  }
  out_.Text(u"\r\n");
}

void RowTextWriter::AppendRow(const std::u16string& filename) {
  if (rowOpen_) out_.Text(u"\r\n");
  Field(filename, &RowTextOut::Path);
  rowOpen_ = true;
}

void RowTextWriter::AddValue(const std::u16string& value) {
  out_.Text(u"\t");
  Field(value, &RowTextOut::Text);
}

void RowTextWriter::Finish() {
  if (rowOpen_) out_.Text(u"\r\n");
  rowOpen_ = false;
}

// The pieces between the double quotes go out as the field's kind, so a path's bytes stay its own.
void RowTextWriter::Field(std::u16string_view field, void (RowTextOut::*piece)(std::u16string_view)) {
  if (!NeedsQuotes(field)) {
    (out_.*piece)(field);
    return;
  }
  out_.Text(u"\"");
  size_t quote;
  while ((quote = field.find(u'"')) != std::u16string_view::npos) {
    if (quote != 0) (out_.*piece)(field.substr(0, quote));
    out_.Text(u"\"\"");
    field.remove_prefix(quote + 1);
  }
  if (!field.empty()) (out_.*piece)(field);
  out_.Text(u"\"");
}

}  // namespace quillmere
