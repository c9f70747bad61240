// Matching a file in a single-byte ANSI code page without decoding it: each byte stands for exactly one
// code unit, so the lower-cased search text occurs in the lower-cased parameter text exactly when it
// occurs in the bytes before the first NUL, read through the table "byte -> lower case of its
// decoding". Line ends are the one difference that loading makes, so a search text holding CR, LF or
// U+0000 is left to the decoded path (Usable() is false).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "TextMatch.h"

namespace quillmere {

class SingleBytePattern {
 public:
  // Keeps its own copy of pattern.
  SingleBytePattern(CaseInsensitivePattern pattern, const std::array<char16_t, 256>& decoding);

  bool Usable() const noexcept { return usable_; }
  // Whether the pattern occurs in the file's bytes (all of them, before the NUL cut).
  bool OccursIn(std::string_view bytes) const;

 private:
  bool OccursInRegion(std::string_view region) const;
  bool Verify(const unsigned char* at) const;

  const CaseInsensitivePattern pattern_;
  std::array<char16_t, 256> folded_{};
  bool usable_ = true;
  bool possible_ = true;    // every unit of the pattern is the folding of some byte
  bool filterable_ = true;  // first and last unit each come from at most two bytes
  uint8_t first_[2] = {}, last_[2] = {};
};

}  // namespace quillmere
