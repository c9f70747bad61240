// Decoding of parameter files. Strict where a mark promises an encoding, lenient (the ANSI code page)
// where there is none. Single-byte ANSI and UTF-16 are normalised straight from the bytes, so a large
// file costs its bytes and its text, nothing more.
#include "ParameterDecoding.h"

#include "Errors.h"
#include "Utf.h"

namespace quillmere {
namespace {

[[noreturn]] void ThrowEncodingError() {
  throw EEncodingError(u"Keine Zuordnung für Unicode-Zeichen in der Multibyte-Zielcodeseite vorhanden");
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// Replaces text with the lines of unitAt(0) ... unitAt(count - 1), cut at the first U+0000, each line
// ended by CR LF. A lone CR, a lone LF and CR LF each end one line.
template <typename UnitAt>
void NormaliseLines(size_t count, UnitAt unitAt, std::u16string& text) {
  // The exact length first: no slack to allocate for a large file.
  size_t end = count, length = 0;
  for (size_t i = 0; i < count; ++i) {
    const char16_t unit = unitAt(i);
    if (unit == u'\0') {
      end = i;
      break;
    }
    // CR LF counts once, at its LF.
    const bool partOfCrLf = unit == u'\r' && i + 1 < count && unitAt(i + 1) == u'\n';
    length += unit == u'\r' || unit == u'\n' ? (partOfCrLf ? 0 : 2) : 1;
  }
  const bool lastLineOpen = end > 0 && unitAt(end - 1) != u'\r' && unitAt(end - 1) != u'\n';
  text.resize(length + (lastLineOpen ? 2 : 0));
  char16_t* out = text.data();
  for (size_t i = 0; i < end; ++i) {
    const char16_t unit = unitAt(i);
    if (unit == u'\r' || unit == u'\n') {
      if (unit == u'\r' && i + 1 < end && unitAt(i + 1) == u'\n') ++i;
      *out++ = u'\r', *out++ = u'\n';
    } else {
      *out++ = unit;
    }
  }
  if (lastLineOpen) *out++ = u'\r', *out++ = u'\n';
}

void NormaliseUtf16(std::string_view body, bool bigEndian, std::u16string& text) {
  if (body.size() == 1) ThrowEncodingError();
  // An odd last byte is ignored.
  const auto* source = reinterpret_cast<const unsigned char*>(body.data());
  const auto unitAt = [source, bigEndian](size_t i) {
    const unsigned first = source[2 * i], second = source[2 * i + 1];
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  NormaliseLines(body.size() / 2, unitAt, text);
}

void NormaliseDecoded(const std::u16string& decoded, std::u16string& text) {
  NormaliseLines(
      decoded.size(), [&decoded](size_t i) { return decoded[i]; }, text);
}

}  // namespace

EncodedText DetectEncoding(std::string_view bytes) {
  TextEncoding encoding = TextEncoding::kAnsi;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    encoding = TextEncoding::kUtf8;
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    encoding = TextEncoding::kUtf16LittleEndian;
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    encoding = TextEncoding::kUtf16BigEndian;
  }
  return {encoding, bytes.substr(MarkLength(encoding))};
}

size_t MarkLength(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return 3;
    case TextEncoding::kUtf16LittleEndian:
    case TextEncoding::kUtf16BigEndian:
      return 2;
    case TextEncoding::kAnsi:
      break;
  }
  return 0;
}

void DecodeParameterText(const EncodedText& encoded, const AnsiCodePage& ansi, std::u16string& scratch,
                         std::u16string& text) {
  switch (encoded.encoding) {
    case TextEncoding::kAnsi:
      if (const auto* table = ansi.SingleByteTable()) {
        const auto* source = reinterpret_cast<const unsigned char*>(encoded.body.data());
        NormaliseLines(
            encoded.body.size(), [source, table](size_t i) { return (*table)[source[i]]; }, text);
      } else {
        scratch.clear();
        ansi.Append(encoded.body, scratch);
        NormaliseDecoded(scratch, text);
      }
      break;
    case TextEncoding::kUtf8:
      // Strict over the whole body: a bad byte after a U+0000 still fails the load.
      scratch.clear();
      if (!AppendStrictUtf8(encoded.body, scratch)) ThrowEncodingError();
      NormaliseDecoded(scratch, text);
      break;
    case TextEncoding::kUtf16LittleEndian:
      NormaliseUtf16(encoded.body, false, text);
      break;
    case TextEncoding::kUtf16BigEndian:
      NormaliseUtf16(encoded.body, true, text);
      break;
  }
}

}  // namespace quillmere
