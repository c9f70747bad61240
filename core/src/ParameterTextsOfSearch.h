// LoadParameterText's form for a whole search: the files of the walk's list one after the other, in
// list order, each read and decoded as LoadParameterText reads and decodes one file, but held as its
// bytes and decoded into its parameter text only when that is needed. The bytes are read ahead on
// worker threads (ReadAhead.h), so a read failure surfaces when the search reaches that file, and the
// read-ahead is stopped and joined with the loader, however the search ends.
//
// Files in a single-byte ANSI code page (no byte-order mark: the usual acqus) are matched on their
// bytes (SingleByteMatch.h) and decoded only when their text is asked for; that decoding cannot fail,
// so deferring it changes nothing but the time taken. Every other file is decoded, and so checked,
// as it is loaded, as LoadParameterText is.
#pragma once

#include <string>

#include "AnsiCodePage.h"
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
  friend class ParameterTextsOfSearch;
  explicit LoadedParameterFile(const AnsiCodePage& ansi) : ansi_(ansi) {}
  void Decode();

  const AnsiCodePage ansi_;
  std::string bytes_;
  std::u16string scratch_, text_;
  bool decoded_ = false;
};

class ParameterTextsOfSearch {
 public:
  // list must outlive the loader; files without a mark are decoded in ansi.
  ParameterTextsOfSearch(const FileList& list, const AnsiCodePage& ansi);

  // The next file of the list; valid until the next call. Throws EFOpenError, EEncodingError. Call
  // at most list.Size() times.
  LoadedParameterFile& LoadNext();

 private:
  ReadAhead reading_;
  LoadedParameterFile file_;
};

}  // namespace quillmere
