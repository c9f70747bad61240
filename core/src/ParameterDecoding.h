// Turns the bytes of an acqus file into its parameter text: the decoding chosen by the byte-order
// mark, the cut at the first U+0000 and the CR LF line ends. Internal to the core; the search reuses
// its buffers from file to file through these functions.
#pragma once

#include <string>
#include <string_view>

#include "AnsiCodePage.h"

namespace quillmere {

enum class TextEncoding { kAnsi, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

struct EncodedText {
  TextEncoding encoding;
  std::string_view body;  // the bytes after the mark
};

// Tells the encoding by the first bytes: EF BB BF, FF FE, FE FF, else the ANSI code page.
EncodedText DetectEncoding(std::string_view bytes);
// The length of the mark that tells encoding.
size_t MarkLength(TextEncoding encoding);

// Replaces text with the parameter text of a file's bytes as DetectEncoding told them, decoding bytes
// without a mark in ansi. scratch is working space for the encodings that cannot be normalised
// straight from the bytes. Throws EEncodingError.
void DecodeParameterText(const EncodedText& encoded, const AnsiCodePage& ansi, std::u16string& scratch,
                         std::u16string& text);

}  // namespace quillmere
