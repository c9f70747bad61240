// The ANSI code page on POSIX systems, which have none: Windows-1252 as Windows decodes it, the usual
// page of the systems that write acqus files.
#include "AnsiCodePage.h"

namespace quillmere {
namespace {

// 0x80 to 0x9F; the five bytes that 1252 leaves undefined decode to the C1 control of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> BuildWindows1252() {
  std::array<char16_t, 256> table{};
  for (size_t byte = 0; byte < 256; ++byte) table[byte] = static_cast<char16_t>(byte);
  for (size_t byte = 0x80; byte < 0xA0; ++byte) table[byte] = kWindows1252High[byte - 0x80];
  return table;
}

constexpr std::array<char16_t, 256> kWindows1252 = BuildWindows1252();

}  // namespace

void AnsiCodePage::Append(std::string_view bytes, std::u16string& out) const {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* target = out.data() + start;
  for (const char byte : bytes) *target++ = kWindows1252[static_cast<unsigned char>(byte)];
}

AnsiCodePage SystemAnsiCodePage() { return AnsiCodePage(&kWindows1252); }

}  // namespace quillmere
