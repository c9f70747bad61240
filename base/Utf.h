// Conversions between the core's UTF-16 texts and UTF-8 bytes: strict decoding for parameter files,
// lenient encoding for output, and a lossless round trip for POSIX file names, whose bytes need not
// be UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// Appends the UTF-8 form of text to out; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);
std::string ToUtf8(std::u16string_view text);

// Appends the decoding of bytes to out. Strict: overlong forms, surrogates, values beyond U+10FFFF and
// cut-off sequences make it return false (out then holds a partial decoding).
bool AppendStrictUtf8(std::string_view bytes, std::u16string& out);

// Lenient decoding, for texts that should be UTF-8 but come from elsewhere (a library's what()): each
// byte that begins no valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

// File names: valid UTF-8 is decoded, and every byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + (byte - 0x80), so that any name read from a directory opens again unchanged.
std::u16string NameFromBytes(std::string_view bytes);
// The inverse of NameFromBytes; other lone surrogates become U+FFFD.
std::string NameToBytes(std::u16string_view name);

}  // namespace quillmere
