// One acqus file as loaded: its path, its bytes, and their encoding, told once from the byte-order
// mark. Its parameter text is decoded from the bytes when it is first asked for, and only then: a
// file in a single-byte ANSI code page (no mark: the usual acqus) can be matched on its bytes
// (SearchPattern.h), and its decoding cannot fail, so deferring it changes nothing but the time
// taken. Every other file is decoded, and so checked, as it is loaded, as LoadParameterText does.
// Private to the core.
#pragma once

#include <string>
#include <string_view>

#include "AnsiCodePage.h"
#include "ParameterDecoding.h"

namespace quillmere {

class LoadedParameterFile {
 public:
  // Throws EEncodingError when bytes are no valid text of the encoding their mark tells.
  LoadedParameterFile(std::u16string path, std::string bytes, const AnsiCodePage& ansi);

  const std::u16string& Path() const { return path_; }
  // The bytes when they are in the single-byte ANSI code page, each byte one code unit of the text
  // but for the line ends; else nullptr.
  const std::string* SingleByteBytes() const { return singleByte_ ? &bytes_ : nullptr; }
  // The parameter text, decoded at most once.
  const std::u16string& Text();

 private:
  void Decode();

  std::u16string path_;
  std::string bytes_;
  TextEncoding encoding_;
  AnsiCodePage ansi_;
  bool singleByte_;
  bool decoded_ = false;
  std::u16string text_;
};

}  // namespace quillmere
