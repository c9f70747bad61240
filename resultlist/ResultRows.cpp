// The result list's rows: placement, the two orders, selection, the edit and the copied text.
#include "ResultRows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <tuple>
#include <utility>

#include "Errors.h"
#include "HeaderOrder.h"

namespace quillmere {
namespace {

// Decimal digits are ASCII, so widening each char to one UTF-16 unit keeps the text.
std::u16string Number(size_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

ResultRows::ResultRows(CaptionOrder captionOrder) : captionOrder_(std::move(captionOrder)) {}

// The bounds check behind the calls that take one position; ids, unlike positions, go unchecked.
ResultRows::RowId ResultRows::At(size_t position) const {
  if (position >= order_.size()) throw Exception(u"The result list has no row " + Number(position));
  return order_[position];
}

// The row must be listed. Equal captions form one run, which the id is then looked for in; after a
// header sort the whole list is scanned.
size_t ResultRows::PositionOf(RowId row) const {
  auto first = order_.begin(), last = order_.end();
  if (inCaptionOrder_) {
    std::tie(first, last) =
        std::equal_range(first, last, row, [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  }
  return static_cast<size_t>(std::find(first, last, row) - order_.begin());
}

// The appended row went after every row whose caption is not greater: the rows below it are those
// whose caption is greater.
std::optional<size_t> ResultRows::PositionBelow(RowId row, size_t position) const {
  // Equal captions lie above the appended row, so only a strictly greater caption can be below it.
  // This needs caption order, and the appended row itself yields nullopt.
  const RowId appended = order_[position];
  if (!CaptionBefore(appended, row)) return std::nullopt;
  const auto [first, last] = std::equal_range(order_.begin() + static_cast<std::ptrdiff_t>(position) + 1,
                                              order_.end(), row,
                                              [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  return static_cast<size_t>(std::find(first, last, row) - order_.begin());
}

ResultRows::Placement ResultRows::Append(const SpectrumRow& row) {
  // The id is the row's index in rows_, so ids run without gaps until Clear.
  const auto id = static_cast<RowId>(rows_.size());
  SpectrumRow& kept = rows_.emplace_back();
  kept.filename = texts_.Keep(row.filename);
  kept.valueCount = row.valueCount;
  for (size_t i = 0; i < kept.valueCount; ++i) kept.values[i] = texts_.Keep(row.values[i]);
  // Ids 0, 64, 128 and so on open a new word of zero bits. In between, the row takes a bit that
  // must already be zero to start unselected.
  if (id % 64 == 0) selected_.push_back(0);
  if (order_.empty()) pendingFirstRow_ = id;
  if (!inCaptionOrder_) {
    order_.push_back(id);
    SortByCaption();
    return {PositionOf(id), true};
  }
  // After the last row whose caption is not greater, so equal captions keep the order they came in.
  const auto place = std::upper_bound(order_.begin(), order_.end(), id,
                                      [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  // With captions a, b, b, c, a new b goes to position 3 and c moves to 4.
  const size_t position = static_cast<size_t>(place - order_.begin());
  order_.insert(place, id);
  return {position, false};
}

void ResultRows::Clear() {
  order_.clear();
  rows_.clear();
  texts_.Clear();
  selected_.clear();
  selectedCount_ = 0;
  // Ids start again at 0 after this, so one left here would name a different row.
  focusRow_.reset();
  pendingFirstRow_.reset();
  editedRow_.reset();
  inCaptionOrder_ = true;
}

// Column 0 compares code units, not captionOrder_, so an ascending sort by it need not give
// caption order.
int ResultRows::CompareForColumn(RowId a, RowId b, int column) const noexcept {
  if (column == 0) return CompareValues(CaptionOf(a), CaptionOf(b));
  return CompareColumnValues(ValueOf(a, column), ValueOf(b, column));
}

void ResultRows::SortByColumn(int column) {
  // Repeated clicks on column 2 sort ascending, descending, ascending; a click on another column
  // in between makes the next one ascending again.
  const bool descending = reverseMarker_ == column;
  if (descending) {
    reverseMarker_.reset();
  } else {
    reverseMarker_ = column;
  }
  // Descending swaps the arguments instead of reversing the list, so equal rows keep their present
  // order both ways.
  std::stable_sort(order_.begin(), order_.end(), [&](RowId a, RowId b) {
    return descending ? CompareForColumn(b, a, column) < 0 : CompareForColumn(a, b, column) < 0;
  });
  // The result may happen to be in caption order, and then the binary searches remain usable.
  inCaptionOrder_ = IsInCaptionOrder();
}

bool ResultRows::IsInCaptionOrder() const noexcept {
  return std::is_sorted(order_.begin(), order_.end(),
                        [this](RowId a, RowId b) { return CaptionBefore(a, b); });
}

void ResultRows::SortByCaption() {
  std::stable_sort(order_.begin(), order_.end(), [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  inCaptionOrder_ = true;
}

bool ResultRows::Rename(RowId row, std::u16string_view caption) {
  // The comparison is exact: a change of letter case alone counts as a change and sorts the list.
  if (rows_[row].filename == caption) return false;
  rows_[row].filename = texts_.Keep(caption);
  SortByCaption();
  return true;
}

bool ResultRows::EndEdit(const std::optional<std::u16string>& accepted) {
  // The edit is over whatever the outcome, so a second call finds no row and returns false.
  const std::optional<RowId> row = std::exchange(editedRow_, std::nullopt);
  if (!accepted || !row) return false;
  return Rename(*row, *accepted);
}

std::vector<size_t> ResultRows::SelectedPositions() const {
  std::vector<size_t> positions;
  for (size_t position = 0; position < order_.size() && positions.size() < selectedCount_; ++position) {
    if (IsSelected(order_[position])) positions.push_back(position);
  }
  return positions;
}

ResultRows::Moved ResultRows::MovedBy(size_t position) const {
  Moved moved;
  if (focusRow_) moved.focus = PositionBelow(*focusRow_, position);
  // The position must be listed, or this wraps. For the test below, 3 selected rows among
  // 1,000,000 give 3 * 20 * 100 = 6000: the binary searches are used when more than 6000 rows lie
  // below.
  const size_t below = order_.size() - position - 1;
  // A few selected rows are found by their captions, a binary search each; many, by looking through
  // the rows below (a caption comparison costs about as much as looking at a hundred rows).
  if (selectedCount_ * std::bit_width(order_.size()) * 100 < below) {
    for (size_t word = 0; word < selected_.size(); ++word) {
      // Each pass takes the lowest set bit and clears it; bit 3 of word 1 is row 67.
      for (std::uint64_t bits = selected_[word]; bits != 0; bits &= bits - 1) {
        const auto row = static_cast<RowId>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
        if (const std::optional<size_t> at = PositionBelow(row, position)) moved.selected.push_back(*at);
      }
    }
    // The ids came in the order of adding, not of display.
    std::sort(moved.selected.begin(), moved.selected.end());
  } else {
    for (size_t at = position + 1; at < order_.size(); ++at) {
      if (IsSelected(order_[at])) moved.selected.push_back(at);
    }
  }
  return moved;
}

void ResultRows::SelectRow(RowId row, bool selected) {
  // The bit is flipped below, so an unchanged state must stop here, or the bit and the count would
  // go wrong.
  if (IsSelected(row) == selected) return;
  selected_[row / 64] ^= std::uint64_t{1} << (row % 64);
  if (selected) {
    ++selectedCount_;
  } else {
    --selectedCount_;
  }
}

// Here last is included, and positions past the end are ignored instead of throwing.
void ResultRows::SelectRange(size_t first, size_t last, bool selected) {
  for (size_t position = first; position <= last && position < order_.size(); ++position) {
    SelectRow(order_[position], selected);
  }
}

void ResultRows::SelectAll(bool selected) {
  // With 70 rows the second word is cut to its low 6 bits, 63. A stray bit would make the next
  // appended row selected without being counted, and MovedBy would read it as a row.
  std::fill(selected_.begin(), selected_.end(), selected ? ~std::uint64_t{0} : 0);
  // Only the bits of listed rows.
  if (selected && rows_.size() % 64 != 0) selected_.back() = (std::uint64_t{1} << (rows_.size() % 64)) - 1;
  selectedCount_ = selected ? rows_.size() : 0;
}

std::optional<size_t> ResultRows::Focus() const {
  if (!focusRow_) return std::nullopt;
  return PositionOf(*focusRow_);
}

void ResultRows::SetFocus(std::optional<size_t> position) {
  // Cleared first, so a position that At rejects leaves no focus.
  focusRow_.reset();
  if (position) focusRow_ = At(*position);
}

std::optional<size_t> ResultRows::SelectFirstRow() {
  // The pending row is used up even when another selection keeps it from being selected.
  const std::optional<RowId> row = std::exchange(pendingFirstRow_, std::nullopt);
  if (!row || selectedCount_ != 0) return std::nullopt;
  SelectRow(*row, true);
  focusRow_ = row;
  return PositionOf(*row);
}

void ResultRows::WriteCopiedText(RowTextOut& out) const {
  WriteHeaderText(out);
  for (const RowId row : order_) {
    if (selectedCount_ == 0 || IsSelected(row)) WriteRowText(rows_[row], out);
  }
}

}  // namespace quillmere
