// Comparisons of the result list.
#include "ResultOrder.h"

#include <windows.h>

#include <algorithm>

#include "WideText.h"

namespace quillmere {
namespace {

// An empty text is blank too, as all_of holds for an empty range.
bool IsBlank(std::u16string_view text) noexcept {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= u' '; });
}

}  // namespace

int CompareCaptions(const ResultRow& a, const ResultRow& b) noexcept {
  return lstrcmpW(AsWide(a.Caption), AsWide(b.Caption));
}

int CompareValues(std::u16string_view x, std::u16string_view y) noexcept {
  const bool xBlank = IsBlank(x);
  const bool yBlank = IsBlank(y);
  // Equal flags here mean both are blank: "" against a tab gives 0, "" against "A" gives -1.
  if (xBlank || yBlank) return xBlank == yBlank ? 0 : (xBlank ? -1 : 1);
  // char16_t compares as unsigned code units, which is the order wanted here.
  const int order = x.compare(y);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareForColumn(const ResultRow& a, const ResultRow& b, int column) noexcept {
  // Value(0) is nullptr for every row, so without this branch all captions would compare equal.
  if (column == 0) return CompareValues(a.Caption, b.Caption);
  const std::u16string* x = a.Value(column);
  const std::u16string* y = b.Value(column);
  // At least one pointer is null here, so x == y means both values are lacking; a lacking one
  // precedes even a blank.
  if (!x || !y) return x == y ? 0 : (!x ? -1 : 1);
  return CompareValues(*x, *y);
}

}  // namespace quillmere
