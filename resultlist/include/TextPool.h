// Where the result list keeps its texts: in large chunks, each text followed by a zero unit, so a
// list of 100,000 rows is a few hundred blocks rather than half a million small ones interleaved with
// the search's short-lived buffers (under Wine's heap such a mix fragments, and every later
// allocation searched the holes). A text stays where it is until Clear.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace quillmere {

class TextPool {
 public:
  // A copy of text, zero-terminated; the view stays valid until Clear.
  std::u16string_view Keep(std::u16string_view text);
  void Clear() noexcept;

 private:
  std::vector<std::unique_ptr<char16_t[]>> chunks_;
  size_t used_ = 0;      // units taken in the last chunk
  size_t capacity_ = 0;  // units of the last chunk
};

}  // namespace quillmere
