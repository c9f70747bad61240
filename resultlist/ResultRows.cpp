// The result list's rows: placement, the two orders, selection, the edit and the copied text.
#include "ResultRows.h"

#include <algorithm>
#include <utility>

#include "Errors.h"
#include "HeaderOrder.h"
#include "RowText.h"

namespace quillmere {
namespace {

constexpr int kValueColumns = 3;

std::u16string Number(size_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

ResultRows::ResultRows(CaptionOrder captionOrder) : captionOrder_(std::move(captionOrder)) {}

ResultRows::RowId ResultRows::At(size_t position) const {
  if (position >= order_.size()) throw Exception(u"The result list has no row " + Number(position));
  return order_[position];
}

size_t ResultRows::PositionOf(RowId row) const noexcept {
  return static_cast<size_t>(std::find(order_.begin(), order_.end(), row) - order_.begin());
}

ResultRows::Placement ResultRows::Append(std::u16string_view caption) {
  const auto row = static_cast<RowId>(rows_.size());
  StoredRow& stored = rows_.emplace_back();
  stored.texts[0] = texts_.Keep(caption);
  if (order_.empty()) pendingFirstRow_ = row;
  lastAdded_ = row;
  if (!inCaptionOrder_) {
    order_.push_back(row);
    SortByCaption();
    return {lastAddedPosition_, true};
  }
  // After the last row whose caption is not greater, so equal captions keep the order they came in.
  const auto place = std::upper_bound(order_.begin(), order_.end(), row,
                                      [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  const size_t position = static_cast<size_t>(place - order_.begin());
  order_.insert(place, row);
  for (auto moved = std::lower_bound(selected_.begin(), selected_.end(), position); moved != selected_.end();
       ++moved) {
    ++*moved;
  }
  if (focusPosition_ && *focusPosition_ >= position) ++*focusPosition_;
  lastAddedPosition_ = position;
  return {position, false};
}

std::optional<size_t> ResultRows::AddValue(std::u16string_view value) {
  if (!lastAdded_) return std::nullopt;
  StoredRow& row = rows_[*lastAdded_];
  if (row.valueCount >= kValueColumns) return std::nullopt;
  row.texts[1 + row.valueCount] = texts_.Keep(value);
  ++row.valueCount;
  return lastAddedPosition_;
}

void ResultRows::Clear() {
  order_.clear();
  rows_.clear();
  texts_.Clear();
  selected_.clear();
  focusRow_.reset();
  focusPosition_.reset();
  lastAdded_.reset();
  pendingFirstRow_.reset();
  editedRow_.reset();
  inCaptionOrder_ = true;
}

std::u16string_view ResultRows::Caption(size_t position) const { return CaptionOf(At(position)); }

std::optional<std::u16string_view> ResultRows::Value(size_t position, int column) const {
  return ValueOf(At(position), column);
}

ResultRow ResultRows::Row(size_t position) const {
  const StoredRow& row = rows_[At(position)];
  ResultRow copy{std::u16string(row.texts[0]), {}};
  for (int i = 1; i <= row.valueCount; ++i) copy.Values.emplace_back(row.texts[i]);
  return copy;
}

int ResultRows::CompareForColumn(RowId a, RowId b, int column) const noexcept {
  if (column == 0) return CompareValues(CaptionOf(a), CaptionOf(b));
  return CompareColumnValues(ValueOf(a, column), ValueOf(b, column));
}

void ResultRows::SortByColumn(int column) {
  const bool descending = reverseMarker_ == column;
  if (descending) {
    reverseMarker_.reset();
  } else {
    reverseMarker_ = column;
  }
  std::stable_sort(order_.begin(), order_.end(), [&](RowId a, RowId b) {
    return descending ? CompareForColumn(b, a, column) < 0 : CompareForColumn(a, b, column) < 0;
  });
  inCaptionOrder_ = IsInCaptionOrder();
  FindPositions();
}

bool ResultRows::IsInCaptionOrder() const noexcept {
  return std::is_sorted(order_.begin(), order_.end(),
                        [this](RowId a, RowId b) { return CaptionBefore(a, b); });
}

void ResultRows::SortByCaption() {
  std::stable_sort(order_.begin(), order_.end(), [this](RowId a, RowId b) { return CaptionBefore(a, b); });
  inCaptionOrder_ = true;
  FindPositions();
}

void ResultRows::FindPositions() {
  selected_.clear();
  focusPosition_.reset();
  for (size_t position = 0; position < order_.size(); ++position) {
    const RowId row = order_[position];
    if (rows_[row].selected) selected_.push_back(position);
    if (row == focusRow_) focusPosition_ = position;
    if (row == lastAdded_) lastAddedPosition_ = position;
  }
}

bool ResultRows::SetCaption(size_t position, std::u16string_view caption) {
  StoredRow& row = rows_[At(position)];
  if (row.texts[0] == caption) return false;
  row.texts[0] = texts_.Keep(caption);
  SortByCaption();
  return true;
}

void ResultRows::BeginEdit(size_t position) { editedRow_ = At(position); }

bool ResultRows::EndEdit(const std::optional<std::u16string>& accepted) {
  const std::optional<RowId> row = std::exchange(editedRow_, std::nullopt);
  if (!accepted || !row) return false;
  return SetCaption(PositionOf(*row), *accepted);
}

bool ResultRows::Selected(size_t position) const { return rows_[At(position)].selected; }

void ResultRows::Select(size_t position, bool selected) {
  StoredRow& row = rows_[At(position)];
  if (row.selected == selected) return;
  row.selected = selected;
  const auto place = std::lower_bound(selected_.begin(), selected_.end(), position);
  if (selected) {
    selected_.insert(place, position);
  } else {
    selected_.erase(place);
  }
}

void ResultRows::SelectRange(size_t first, size_t last, bool selected) {
  last = std::min(last, order_.size() - 1);
  for (size_t position = first; position <= last && position < order_.size(); ++position) {
    rows_[order_[position]].selected = selected;
  }
  FindPositions();
}

void ResultRows::SelectAll(bool selected) {
  for (StoredRow& row : rows_) row.selected = selected;
  FindPositions();
}

void ResultRows::SetFocus(std::optional<size_t> position) {
  focusRow_.reset();
  focusPosition_.reset();
  if (!position) return;
  focusRow_ = At(*position);
  focusPosition_ = position;
}

std::optional<size_t> ResultRows::SelectFirstRow() {
  const std::optional<RowId> row = std::exchange(pendingFirstRow_, std::nullopt);
  if (!row || !selected_.empty()) return std::nullopt;
  const size_t position = PositionOf(*row);
  Select(position, true);
  SetFocus(position);
  return position;
}

std::u16string ResultRows::CopiedText() const {
  RowTextString copied;
  RowTextWriter writer(copied);
  const auto copy = [&](size_t position) {
    const StoredRow& row = rows_[order_[position]];
    writer.AppendRow(std::u16string(row.texts[0]));
    for (int i = 1; i <= row.valueCount; ++i) writer.AddValue(std::u16string(row.texts[i]));
  };
  if (selected_.empty()) {
    for (size_t position = 0; position < order_.size(); ++position) copy(position);
  } else {
    for (size_t position : selected_) copy(position);
  }
  writer.Finish();
  return copied.Result();
}

}  // namespace quillmere
