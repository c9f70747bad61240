// Opening the selected rows of the result list in flexAnalysis: each selected row's acqus path
// becomes the path of the fid file beside it, and flexAnalysis is asked to open that, row by row
// from the top of the list as it is shown.
#pragma once

#include <string>
#include <string_view>

#include "FlexAnalysis_OCX.h"

namespace quillmere {

// What opening reads of the result list, by display index (0 is the top row), as it stands now. A
// caption's text stays valid only until the list changes.
class SpectrumRowView {
 public:
  virtual int RowCount() const = 0;
  virtual bool Selected(int index) const = 0;
  virtual std::u16string_view Caption(int index) const = 0;

 protected:
  ~SpectrumRowView() = default;
};

// The path to open for a row's caption: the last "acqus" (exact case) of its file name and the
// delimiter before it are cut out and "\fid" is appended; a caption whose file name holds no "acqus"
// is returned unchanged, even where a folder above it is named so.
std::u16string GetFidPath(std::u16string_view caption);

// Makes flexAnalysis visible (connecting, or reconnecting once to a server that has gone away),
// opens every selected row with a non-empty path, and makes it visible again. The first failure
// ends the loop and leaves as EOleError; what was opened before stays open.
void OpenSelectedSpectra(const SpectrumRowView& rows, TApplication_FA& link);

}  // namespace quillmere
