// The header sort's comparison.
#include "HeaderOrder.h"

#include <algorithm>

namespace quillmere {
namespace {

bool IsBlank(std::u16string_view text) noexcept {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= u' '; });
}

}  // namespace

int CompareValues(std::u16string_view x, std::u16string_view y) noexcept {
  const bool xBlank = IsBlank(x);
  const bool yBlank = IsBlank(y);
  if (xBlank || yBlank) return xBlank == yBlank ? 0 : (xBlank ? -1 : 1);
  // char16_t compares as unsigned code units, which is the order wanted here.
  const int order = x.compare(y);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareColumnValues(std::optional<std::u16string_view> x, std::optional<std::u16string_view> y) noexcept {
  if (!x || !y) return x.has_value() == y.has_value() ? 0 : (!x ? -1 : 1);
  return CompareValues(*x, *y);
}

}  // namespace quillmere
