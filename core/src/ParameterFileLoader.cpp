// Loading the walk's files for the search: bytes first, the text when it is needed.
#include "ParameterFileLoader.h"

#include "FileLayer.h"
#include "ParameterDecoding.h"

namespace quillmere {
namespace {

#ifdef QUILLMERE_ONE_THREAD
constexpr ReadAhead::Limits kReadAheadLimits{0, 1, 0};
#else
constexpr ReadAhead::Limits kReadAheadLimits{};
#endif

}  // namespace

bool LoadedParameterFile::Contains(const SearchPattern& pattern) {
  if (!decoded_ && pattern.Bytes()) return pattern.Bytes()->OccursIn(bytes_);
  return pattern.Pattern().OccursIn(Text());
}

const std::u16string& LoadedParameterFile::Text() {
  if (!decoded_) Decode();
  return text_;
}

void LoadedParameterFile::Decode() {
  DecodeParameterText(bytes_, scratch_, text_);
  decoded_ = true;
}

ParameterFileLoader::ParameterFileLoader(const FileList& list)
    : reading_(
          list.Size(), [&list](size_t i) { return list.Path(i); }, files::FileSize, files::ReadWholeFile,
          kReadAheadLimits) {}

LoadedParameterFile& ParameterFileLoader::LoadNext() {
  // The previous file's bytes and text go first: a large file is never held beside the next one.
  file_.decoded_ = false;
  std::string().swap(file_.bytes_);
  std::u16string().swap(file_.scratch_);
  std::u16string().swap(file_.text_);
  reading_.TakeNext(file_.bytes_);
  const bool singleByte =
      DetectEncoding(file_.bytes_).encoding == TextEncoding::kAnsi && files::SingleByteAnsiTable();
  if (!singleByte) file_.Decode();
  return file_;
}

}  // namespace quillmere
