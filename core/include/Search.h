// The spectrum search: walk the tree below a start directory for files named acqus, then take each
// one in turn, let the window run its pending events, and append a row for every file whose text
// contains the search text regardless of letter case.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillmere {

// One hit, in the order of the result list's columns. A value the search could not compute
// (its extractor failed) stays empty-optional, which is not the same as an empty text.
struct SpectrumRow {
  std::u16string Filename;
  std::optional<std::u16string> Comments;
  std::optional<std::u16string> AcquDate;
  std::optional<std::u16string> Polarity;
};

// Where hits go. A hit is appended with its file name first and then receives its values one at a
// time, so a failure part-way leaves the row as far as it was filled.
class SpectrumRowSink {
 public:
  virtual void AppendRow(const std::u16string& filename) = 0;
  // Gives the row appended last its next value: Comments, then AcquDate, then Polarity.
  virtual void AddValue(const std::u16string& value) = 0;

 protected:
  ~SpectrumRowSink() = default;
};

using SearchTextSource = std::function<std::u16string()>;
using Pump = std::function<void()>;

// Runs a whole search. An empty start directory does nothing at all. The search text is asked for
// anew for every file, right after that file's pump, and decides; textAtStart, the search text as it
// stands when the search starts, only lets the files be read and matched while the walk lists them.
// Load and conversion failures pass through unchanged but for Exception::File, the failing file;
// running out of memory on a file throws EOutOfMemory naming it. A failed walk yields no rows and
// throws EWalkError naming the folder.
void SearchSpectra(const std::u16string& startDirectory, const std::u16string& textAtStart,
                   const SearchTextSource& searchText, const Pump& pump, SpectrumRowSink& rows);

}  // namespace quillmere
