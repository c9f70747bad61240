// The rows' text, written piece by piece.
#include "RowText.h"

namespace quillmere {
namespace {

// A field that a spreadsheet would split into cells or rows, or would read as quoted.
bool NeedsQuotes(std::u16string_view field) {
  return field.find_first_of(u"\t\r\n") != std::u16string_view::npos || field.starts_with(u'"');
}

// The pieces between the double quotes go out as the field's kind, so a path's bytes stay its own.
void WriteField(std::u16string_view field, RowTextOut& out, void (RowTextOut::*piece)(std::u16string_view)) {
  if (!NeedsQuotes(field)) {
    (out.*piece)(field);
    return;
  }
  out.Text(u"\"");
  size_t quote;
  while ((quote = field.find(u'"')) != std::u16string_view::npos) {
    if (quote != 0) (out.*piece)(field.substr(0, quote));
    out.Text(u"\"\"");
    field.remove_prefix(quote + 1);
  }
  if (!field.empty()) (out.*piece)(field);
  out.Text(u"\"");
}

}  // namespace

void WriteHeaderText(RowTextOut& out) {
  for (const std::u16string_view caption : kColumnCaptions) {
    out.Text(caption);
    out.Text(u"\t");
  }
  out.Text(u"\r\n");
}

void WriteRowText(const SpectrumRow& row, RowTextOut& out) {
  WriteField(row.filename, out, &RowTextOut::Path);
  for (size_t i = 0; i < row.valueCount; ++i) {
    out.Text(u"\t");
    WriteField(row.values[i], out, &RowTextOut::Text);
  }
  out.Text(u"\r\n");
}

}  // namespace quillmere
