// The search's loader: the files of the walk's list one after the other, in list order, each held as
// its bytes and decoded into its parameter text when that is needed. The bytes are read ahead on
// worker threads (ReadAhead.h), so a read failure surfaces when the search reaches that file, and the
// read-ahead is stopped and joined with the loader, however the search ends.
//
// Files in a single-byte ANSI code page (no byte-order mark: the usual acqus) are matched on their
// bytes (SingleByteMatch.h) and decoded only when their text is asked for; that decoding cannot fail,
// so deferring it changes nothing but the time taken. Every other file is decoded, and so checked,
// as it is loaded, as LoadParameterText would.
#pragma once

#include <string>

#include "FileList.h"
#include "ReadAhead.h"
#include "SearchPattern.h"

namespace quillmere {

// One loaded file; its text is made at most once.
class LoadedParameterFile {
 public:
  // Whether the file's parameter text contains the search text, regardless of letter case.
  bool Contains(const SearchPattern& pattern);
  const std::u16string& Text();

 private:
  friend class ParameterFileLoader;
  void Decode();

  std::string bytes_;
  std::u16string scratch_, text_;
  bool decoded_ = false;
};

class ParameterFileLoader {
 public:
  // list must outlive the loader.
  explicit ParameterFileLoader(const FileList& list);

  // The next file of the list; valid until the next call. Throws EFOpenError, EEncodingError. Call
  // at most list.Size() times.
  LoadedParameterFile& LoadNext();

 private:
  ReadAhead reading_;
  LoadedParameterFile file_;
};

}  // namespace quillmere
