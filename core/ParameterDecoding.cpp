// Decoding of parameter files. Strict where a mark promises an encoding, lenient (the ANSI code page)
// where there is none.
#include "ParameterDecoding.h"

#include "Errors.h"
#include "FileLayer.h"
#include "Utf.h"

namespace quillmere {
namespace {

[[noreturn]] void ThrowEncodingError() {
  throw EEncodingError(u"Keine Zuordnung für Unicode-Zeichen in der Multibyte-Zielcodeseite vorhanden");
}

// substr stops at the end of bytes, so input shorter than the mark compares unequal rather than
// throwing.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// An empty body gives an empty text, while a body of one byte, too short for any code unit,
// throws.
void DecodeUtf16(std::string_view body, bool bigEndian, std::u16string& decoded) {
  if (body.size() == 1) ThrowEncodingError();
  // An odd last byte is ignored.
  decoded.resize(body.size() / 2);
  // Read as unsigned, so that a byte from 0x80 up is not sign-extended over the other half of the
  // unit.
  const auto* source = reinterpret_cast<const unsigned char*>(body.data());
  for (size_t i = 0; i < decoded.size(); ++i) {
    const unsigned first = source[2 * i], second = source[2 * i + 1];
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    decoded[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
}

}  // namespace

// The returned body is a view into bytes, which must outlive it.
EncodedText DetectEncoding(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return {TextEncoding::kUtf8, bytes.substr(3)};
  if (StartsWith(bytes, "\xFF\xFE")) return {TextEncoding::kUtf16LittleEndian, bytes.substr(2)};
  if (StartsWith(bytes, "\xFE\xFF")) return {TextEncoding::kUtf16BigEndian, bytes.substr(2)};
  return {TextEncoding::kAnsi, bytes};
}

void Decode(const EncodedText& encoded, std::u16string& decoded) {
  // The ANSI and UTF-8 branches append, so text left from an earlier call has to go first.
  decoded.clear();
  switch (encoded.encoding) {
    case TextEncoding::kAnsi:
      files::AppendAnsi(encoded.body, decoded);
      break;
    case TextEncoding::kUtf8:
      if (!AppendStrictUtf8(encoded.body, decoded)) ThrowEncodingError();
      break;
    case TextEncoding::kUtf16LittleEndian:
      DecodeUtf16(encoded.body, false, decoded);
      break;
    case TextEncoding::kUtf16BigEndian:
      DecodeUtf16(encoded.body, true, decoded);
      break;
  }
}

// decoded must not view text, because text is resized and written while decoded is still being
// read.
void NormaliseLines(std::u16string_view decoded, std::u16string& text) {
  decoded = decoded.substr(0, decoded.find(u'\0'));
  // Every lone CR or LF grows by one unit and the last line may gain its line end.
  text.resize(2 * decoded.size() + 2);
  char16_t* out = text.data();
  const char16_t* in = decoded.data();
  const char16_t* const end = in + decoded.size();
  // A CR LF pair is taken as one line end: "a", CR, LF, "b", CR, "c" becomes three lines, each
  // ended by CR LF.
  while (in != end) {
    const char16_t unit = *in++;
    if (unit == u'\r') {
      if (in != end && *in == u'\n') ++in;
      *out++ = u'\r', *out++ = u'\n';
    } else if (unit == u'\n') {
      *out++ = u'\r', *out++ = u'\n';
    } else {
      *out++ = unit;
    }
  }
  // Looks at the input's last unit, so an ended last line gains nothing and an empty input stays
  // empty.
  if (!decoded.empty() && decoded.back() != u'\r' && decoded.back() != u'\n') *out++ = u'\r', *out++ = u'\n';
  text.resize(static_cast<size_t>(out - text.data()));
}

void DecodeParameterText(std::string_view bytes, std::u16string& scratch, std::u16string& text) {
  Decode(DetectEncoding(bytes), scratch);
  NormaliseLines(scratch, text);
}

}  // namespace quillmere
