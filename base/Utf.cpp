// UTF-8 encoding and decoding for the core's UTF-16 texts.
#include "Utf.h"

#include <cstdint>

namespace quillmere {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendCodePoint(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(char32_t code, std::u16string& out) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
}

// Decodes one well-formed UTF-8 sequence at bytes[i]; returns its length, or 0 when there is none.
size_t DecodeSequence(std::string_view bytes, size_t i, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  size_t length;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = byte(i + k);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Appends the UTF-8 bytes to out as UTF-16; a byte that begins no valid sequence goes to
// invalid(byte, out), which says whether to go on. Runs of ASCII, the common case in parameter files
// and names, are copied without decoding.
template <typename Invalid>
bool DecodeUtf8(std::string_view bytes, std::u16string& out, Invalid invalid) {
  out.reserve(out.size() + bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      out += static_cast<char16_t>(bytes[i++]);
      continue;
    }
    char32_t code;
    const size_t length = DecodeSequence(bytes, i, code);
    if (length == 0) {
      if (!invalid(static_cast<uint8_t>(bytes[i]), out)) return false;
      ++i;
      continue;
    }
    AppendUtf16(code, out);
    i += length;
  }
  return true;
}

// Valid UTF-8 decoded, every byte that begins no valid sequence replaced by the unit that
// stand(byte) gives.
template <typename Stand>
std::u16string DecodeLeniently(std::string_view bytes, Stand stand) {
  std::u16string out;
  DecodeUtf8(bytes, out, [&](uint8_t byte, std::u16string& text) {
    text += stand(byte);
    return true;
  });
  return out;
}

// Text encoded as UTF-8 onto out: a unit that raw(unit, out) has written itself (it returns true)
// is left to it; a lone surrogate becomes U+FFFD.
template <typename Raw>
void EncodeUtf8(std::u16string_view text, std::string& out, Raw raw) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (raw(unit, out)) {
      continue;
    } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendCodePoint(kReplacement, out);
    } else {
      AppendCodePoint(unit, out);
    }
  }
}

}  // namespace

void AppendUtf8(std::u16string_view text, std::string& out) {
  EncodeUtf8(text, out, [](char16_t, std::string&) { return false; });
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, out);
  return out;
}

bool AppendStrictUtf8(std::string_view bytes, std::u16string& out) {
  return DecodeUtf8(bytes, out, [](uint8_t, std::u16string&) { return false; });
}

std::u16string FromUtf8(std::string_view bytes) {
  return DecodeLeniently(bytes, [](uint8_t) { return u'\uFFFD'; });
}

std::u16string NameFromBytes(std::string_view bytes) {
  return DecodeLeniently(bytes, [](uint8_t byte) { return static_cast<char16_t>(0xDC00 + byte); });
}

std::string NameToBytes(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  // A unit that stands for a byte that was no UTF-8 is that byte again.
  EncodeUtf8(name, bytes, [](char16_t unit, std::string& out) {
    if (unit < 0xDC80 || unit > 0xDCFF) return false;
    out += static_cast<char>(unit - 0xDC00);
    return true;
  });
  return bytes;
}

}  // namespace quillmere
