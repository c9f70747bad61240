// The files of a search, loaded one after the other in the walk's list order, each read as
// LoadParameterText reads one file and checked as it checks one (LoadedParameterFile.h). The bytes
// are read ahead on worker threads (ReadAhead.h), so a read failure surfaces when the search reaches
// that file, and the read-ahead is stopped and joined with the loader, however the search ends.
// Private to the core.
#pragma once

#include "AnsiCodePage.h"
#include "FileList.h"
#include "LoadedParameterFile.h"
#include "ReadAhead.h"

namespace quillmere {

class ParameterTextsOfSearch {
 public:
  // list must outlive the loader; files without a mark are decoded in ansi.
  ParameterTextsOfSearch(const FileList& list, const AnsiCodePage& ansi);

  // The next file of the list. Throws EFOpenError, EEncodingError, and std::bad_alloc when its bytes
  // do not fit in memory. Call at most list.Size() times, and let go of the previous file first: a
  // large file is then never held beside the next one.
  LoadedParameterFile LoadNext();
  // Gives up the reading ahead, for room that the file the search holds needs; returns whether it
  // held any. What one thread does from then on.
  bool MakeRoom() { return reading_.GiveUpWorkers(); }

 private:
  const AnsiCodePage ansi_;
  ReadAhead reading_;
};

}  // namespace quillmere
