// The search: walk first, then load, pump, match and fill rows file by file. Nothing is caught here;
// every failure reaches the caller as it was raised.
#include "SpectrumSearch.h"

#include <optional>

#include "Errors.h"
#include "FileLayer.h"
#include "ParameterDecoding.h"
#include "ParameterText.h"
#include "TextMatch.h"

namespace quillmere {

void SpectrumRowList::AppendRow(const std::u16string& filename) { rows_.push_back({filename, {}, {}, {}}); }

void SpectrumRowList::AddValue(const std::u16string& value) {
  if (rows_.empty()) return;
  SpectrumRow& row = rows_.back();
  for (std::optional<std::u16string>* field : {&row.Comments, &row.AcquDate, &row.Polarity}) {
    if (!*field) {
      *field = value;
      return;
    }
  }
}

void SearchSpectra(const std::u16string& startDirectory, const SearchTextSource& searchText,
                   const Pump& pump, SpectrumRows& rows) {
  if (startDirectory.empty()) return;
  if (pump) pump();
  const WalkResult walk = FindAcqusFiles(startDirectory);
  // A failed walk would otherwise look like a search that found nothing.
  if (!walk.Succeeded) {
    throw EWalkError(u"Cannot list the folder '" + walk.FailedFolder + u"': " + walk.Reason);
  }

  // Reused from file to file: one file's bytes and text at a time.
  std::string bytes;
  std::u16string scratch, text;
  std::optional<CaseInsensitivePattern> pattern;
  std::u16string patternSource;
  for (const std::u16string& path : walk.Files) {
    files::ReadWholeFile(path, bytes);
    DecodeParameterText(bytes, scratch, text);
    if (pump) pump();
    const std::u16string current = searchText ? searchText() : std::u16string();
    // The search text usually stays the same; prepare it again only when it changes.
    if (!pattern || current != patternSource) {
      pattern.emplace(current);
      patternSource = current;
    }
    if (!pattern->OccursIn(text)) continue;
    rows.AppendRow(path);
    rows.AddValue(GetComments(text));
    rows.AddValue(GetAcquDate(text));
    rows.AddValue(GetPolarity(text));
  }
}

}  // namespace quillmere
