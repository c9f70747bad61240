// A loaded file and its text.
#include "LoadedParameterFile.h"

#include <utility>

namespace quillmere {

// Members initialise in declaration order: encoding_ reads the bytes_ member, since the parameter
// is already moved from, and singleByte_ reads encoding_.
LoadedParameterFile::LoadedParameterFile(std::u16string path, std::string bytes, const AnsiCodePage& ansi)
    : path_(std::move(path)),
      bytes_(std::move(bytes)),
      encoding_(DetectEncoding(bytes_).encoding),
      ansi_(ansi),
      singleByte_(encoding_ == TextEncoding::kAnsi && ansi.SingleByteTable()) {
  if (!singleByte_) Decode();
}

const std::u16string& LoadedParameterFile::Text() {
  if (!decoded_) Decode();
  return text_;
}

void LoadedParameterFile::Decode() {
  std::u16string scratch;
  // The view skips the mark, 3 bytes for UTF-8; a detected mark guarantees that many bytes, so
  // substr cannot throw.
  DecodeParameterText({encoding_, std::string_view(bytes_).substr(MarkLength(encoding_))}, ansi_, scratch,
                      text_);
  // Set last, so a throwing decode leaves it false.
  decoded_ = true;
}

}  // namespace quillmere
