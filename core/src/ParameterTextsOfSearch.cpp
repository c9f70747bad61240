// Loading parameter texts: one file's for LoadParameterText, and a whole search's, which reads ahead
// and keeps the bytes until the text is needed. Both read with the file layer's ReadWholeFile and
// decode with DecodeParameterText.
#include "ParameterTextsOfSearch.h"

#include "FileLayer.h"
#include "ParameterDecoding.h"
#include "ParameterText.h"

namespace quillmere {
namespace {

#ifdef QUILLMERE_ONE_THREAD
constexpr ReadAhead::Limits kReadAheadLimits{0, 1, 0};
#else
constexpr ReadAhead::Limits kReadAheadLimits{};
#endif

}  // namespace

std::u16string LoadParameterText(const std::u16string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  std::u16string scratch, text;
  DecodeParameterText(bytes, SystemAnsiCodePage(), scratch, text);
  return text;
}

bool LoadedParameterFile::Contains(const SearchPattern& pattern) {
  if (!decoded_ && pattern.Bytes()) return pattern.Bytes()->OccursIn(bytes_);
  return pattern.Pattern().OccursIn(Text());
}

const std::u16string& LoadedParameterFile::Text() {
  if (!decoded_) Decode();
  return text_;
}

void LoadedParameterFile::Decode() {
  DecodeParameterText(bytes_, ansi_, scratch_, text_);
  decoded_ = true;
}

ParameterTextsOfSearch::ParameterTextsOfSearch(const FileList& list, const AnsiCodePage& ansi)
    : reading_(
          list.Size(), [&list](size_t i) { return list.Path(i); }, FileSize, ReadWholeFile, kReadAheadLimits),
      file_(ansi) {}

LoadedParameterFile& ParameterTextsOfSearch::LoadNext() {
  // The previous file's bytes and text go first: a large file is never held beside the next one.
  file_.decoded_ = false;
  std::string().swap(file_.bytes_);
  std::u16string().swap(file_.scratch_);
  std::u16string().swap(file_.text_);
  reading_.TakeNext(file_.bytes_);
  const bool singleByte =
      DetectEncoding(file_.bytes_).encoding == TextEncoding::kAnsi && file_.ansi_.SingleByteTable();
  if (!singleByte) file_.Decode();
  return file_;
}

}  // namespace quillmere
