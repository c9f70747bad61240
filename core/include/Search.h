// The spectrum search: walk the tree below a start directory for files named acqus, then take each
// one in turn, let the window run its pending events, and hand over a row for every file whose text
// contains the search text regardless of letter case.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere {

// One hit as the search hands it over: its path and its values in the order of the result list's
// columns (Comments, AcquDate, Polarity), as far as the search computed them: a value whose
// extractor failed ends them, and the search then raises that failure.
struct SpectrumRow {
  std::u16string_view filename;
  std::u16string_view values[3];
  size_t valueCount = 0;
};

// Where hits go, one whole row at a time.
class SpectrumRowSink {
 public:
  virtual void AddRow(const SpectrumRow& row) = 0;  // views valid only during the call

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
