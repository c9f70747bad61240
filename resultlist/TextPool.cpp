// The result list's text chunks.
#include "TextPool.h"

#include <algorithm>

namespace quillmere {
namespace {

// 512 KB: above the size from which Wine's and Windows' heaps give a block pages of its own.
constexpr size_t kChunkUnits = 256 * 1024;

}  // namespace

std::u16string_view TextPool::Keep(std::u16string_view text) {
  const size_t needed = text.size() + 1;
  if (capacity_ - used_ < needed) {
    const size_t units = std::max(kChunkUnits, needed);
    chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(units));
    used_ = 0;
    capacity_ = units;
  }
  char16_t* start = chunks_.back().get() + used_;
  std::copy(text.begin(), text.end(), start);
  start[text.size()] = u'\0';
  used_ += needed;
  return {start, text.size()};
}

void TextPool::Clear() noexcept {
  chunks_.clear();
  used_ = 0;
  capacity_ = 0;
}

}  // namespace quillmere
