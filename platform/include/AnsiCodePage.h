// The system's ANSI code page, in which parameter files without a byte-order mark are written. The
// search asks for it once and hands it to everything that decodes or matches such a file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillmere {

class AnsiCodePage {
 public:
  // The page as a byte-to-unit table when it is a single-byte one in which only byte 0 decodes to
  // U+0000, else nullptr (then Append decodes).
  const std::array<char16_t, 256>* SingleByteTable() const noexcept { return singleByte_; }

  // Appends the decoding of bytes to out. Never fails.
  void Append(std::string_view bytes, std::u16string& out) const;

 private:
  friend AnsiCodePage SystemAnsiCodePage();
  explicit AnsiCodePage(const std::array<char16_t, 256>* singleByte) : singleByte_(singleByte) {}

  const std::array<char16_t, 256>* singleByte_;
};

// The page the system uses now.
AnsiCodePage SystemAnsiCodePage();

}  // namespace quillmere
