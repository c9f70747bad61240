// The byte-level match: a vector filter on the pattern's first and last units finds the few places
// worth verifying, and the verification reads the folding table. Long patterns, whose verification
// could add up, go through the linear automaton instead.
#include "SingleByteMatch.h"

#include <cstring>
#include <utility>

#include "LowerCase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmere {
namespace {

// Up to this length, verifying each candidate in full costs less than the automaton; beyond it the
// automaton keeps the scan linear.
constexpr size_t kVerifyLimit = 32;

// The bytes whose folding is unit, up to two of them; returns how many there are in all.
int BytesFoldingTo(const std::array<char16_t, 256>& folded, char16_t unit, uint8_t (&out)[2]) {
  int count = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (folded[byte] != unit) continue;
    if (count < 2) out[count] = static_cast<uint8_t>(byte);
    ++count;
  }
  if (count == 1) out[1] = out[0];
  return count;
}

}  // namespace

SingleBytePattern::SingleBytePattern(CaseInsensitivePattern pattern,
                                     const std::array<char16_t, 256>& decoding)
    : pattern_(std::move(pattern)) {
  for (size_t byte = 0; byte < 256; ++byte) folded_[byte] = LowerCase(decoding[byte]);
  for (const char16_t unit : pattern_.Lowered()) {
    if (unit == u'\r' || unit == u'\n' || unit == u'\0') usable_ = false;
  }
  if (!usable_ || pattern_.Lowered().empty()) return;
  for (const char16_t unit : pattern_.Lowered()) {
    uint8_t ignored[2];
    if (BytesFoldingTo(folded_, unit, ignored) == 0) possible_ = false;
  }
  filterable_ = BytesFoldingTo(folded_, pattern_.Lowered().front(), first_) <= 2 &&
                BytesFoldingTo(folded_, pattern_.Lowered().back(), last_) <= 2;
}

bool SingleBytePattern::OccursIn(std::string_view bytes) const {
  if (pattern_.Lowered().empty() || !possible_) return false;
  const void* nul = std::memchr(bytes.data(), 0, bytes.size());
  if (nul) bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
  return OccursInRegion(bytes);
}

bool SingleBytePattern::Verify(const unsigned char* at) const {
  for (size_t k = 0; k < pattern_.Lowered().size(); ++k) {
    if (folded_[at[k]] != pattern_.Lowered()[k]) return false;
  }
  return true;
}

bool SingleBytePattern::OccursInRegion(std::string_view region) const {
  const size_t length = pattern_.Lowered().size();
  if (length > region.size()) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(region.data());
  if (length > kVerifyLimit) {
    return pattern_.Scan(data, region.size(), [this](unsigned char byte) { return folded_[byte]; });
  }
  const size_t lastStart = region.size() - length;  // the last position a match can start at
  size_t start = 0;
#if defined(__SSE2__)
  if (filterable_) {
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(first_[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(first_[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(last_[0]));
    const __m128i last1 = _mm_set1_epi8(static_cast<char>(last_[1]));
    // Sixteen starts at a time while both loads stay inside the region.
    for (; start + 15 <= lastStart; start += 16) {
      const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start));
      const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + length - 1));
      const __m128i headHits = _mm_or_si128(_mm_cmpeq_epi8(heads, first0), _mm_cmpeq_epi8(heads, first1));
      const __m128i tailHits = _mm_or_si128(_mm_cmpeq_epi8(tails, last0), _mm_cmpeq_epi8(tails, last1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(headHits, tailHits)));
      while (mask != 0) {
        if (Verify(data + start + static_cast<size_t>(__builtin_ctz(mask)))) return true;
        mask &= mask - 1;
      }
    }
  }
#endif
  const char16_t first = pattern_.Lowered().front();
  for (; start <= lastStart; ++start) {
    if (folded_[data[start]] == first && Verify(data + start)) return true;
  }
  return false;
}

}  // namespace quillmere
