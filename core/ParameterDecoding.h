// Turns the bytes of an acqus file into its parameter text: the decoding chosen by the byte-order
// mark, the cut at the first U+0000 and the CR LF line ends. Internal to the core; the search reuses
// its buffers from file to file through these functions.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

enum class TextEncoding { kAnsi, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

struct EncodedText {
  TextEncoding encoding;
  std::string_view body;  // the bytes after the mark
};

// Tells the encoding by the first bytes: EF BB BF, FF FE, FE FF, else the ANSI code page.
EncodedText DetectEncoding(std::string_view bytes);

// Decodes body into decoded (replacing its content). Throws EEncodingError.
void Decode(const EncodedText& encoded, std::u16string& decoded);

// Replaces text with the lines of decoded up to its first U+0000, each ended by CR LF.
void NormaliseLines(std::u16string_view decoded, std::u16string& text);

// The three steps at once; scratch is only working space.
void DecodeParameterText(std::string_view bytes, std::u16string& scratch, std::u16string& text);

}  // namespace quillmere
