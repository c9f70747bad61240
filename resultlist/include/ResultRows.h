// The result list's rows in display order, apart from any window: where an added row goes (after
// the last row whose caption is not greater, by the caption order handed in), the header sort and its
// reverse marker, the in-place edit of a caption, the selection and focus, the first row selected by
// itself, and the copied text. A view shows the rows by position and tells the model what the user
// selected; after each change it mirrors what the model says moved.
//
// Adding a row costs a binary search and one move of the position table, whatever the list's length,
// as long as the list is in caption order; after a header sort the next caption change sorts it all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ResultRow.h"
#include "TextPool.h"

namespace quillmere {

class ResultRows {
 public:
  // Negative, zero or positive, as a before, equal to or after b; both zero-terminated.
  using CaptionOrder = std::function<int(const char16_t* a, const char16_t* b)>;

  explicit ResultRows(CaptionOrder captionOrder);

  // Where an added row went; reordered when the whole list was sorted by caption to take it.
  struct Placement {
    size_t position;
    bool reordered;
  };
  Placement Append(std::u16string_view caption);
  // Gives the row added last its next value (Comments, AcquDate, Polarity) and returns its position;
  // nothing when there is no such row or it has all three.
  std::optional<size_t> AddValue(std::u16string_view value);
  // Removes every row with its selection, focus, pending first-row selection and edit; the reverse
  // marker stays.
  void Clear();

  size_t Count() const noexcept { return order_.size(); }
  // By position, 0 the top row; both views are zero-terminated. Throws Exception past the end.
  std::u16string_view Caption(size_t position) const;
  // Column 1 to 3; nullopt when the row lacks the value.
  std::optional<std::u16string_view> Value(size_t position, int column) const;
  ResultRow Row(size_t position) const;

  // A header click on column 0 to 3: ascending, or descending when that column was sorted ascending last.
  void SortByColumn(int column);
  // Sets a caption; a changed one sorts the whole list by caption. True when the rows were reordered.
  bool SetCaption(size_t position, std::u16string_view caption);
  // An in-place edit begins on the row at position; its end renames that row wherever it is by then.
  // A cancelled edit (nullopt), or one whose row has been cleared away, changes nothing. True when
  // the rows were reordered.
  void BeginEdit(size_t position);
  bool EndEdit(const std::optional<std::u16string>& accepted);

  // Selection and focus, as the view reports the user's gestures.
  bool Selected(size_t position) const;
  size_t SelectedCount() const noexcept { return selected_.size(); }
  const std::vector<size_t>& SelectedPositions() const noexcept { return selected_; }  // ascending
  void Select(size_t position, bool selected);
  void SelectRange(size_t first, size_t last, bool selected);
  void SelectAll(bool selected);
  std::optional<size_t> Focus() const noexcept { return focusPosition_; }
  void SetFocus(std::optional<size_t> position);

  // A row added to an empty list is selected and focused once the view asks (at its next pump),
  // provided that no row is selected by then and the row is still listed. Returns its position when
  // it was selected.
  bool FirstRowPending() const noexcept { return pendingFirstRow_.has_value(); }
  std::optional<size_t> SelectFirstRow();

  // The header line, then the selected rows, or every row when none is selected, in display order.
  std::u16string CopiedText() const;

 private:
  using RowId = std::uint32_t;
  struct StoredRow {
    std::array<std::u16string_view, 4> texts;  // the caption, then the values given
    std::uint8_t valueCount = 0;
    bool selected = false;
  };

  std::u16string_view CaptionOf(RowId row) const noexcept { return rows_[row].texts[0]; }
  // Whether a's caption comes before b's in the list's own order.
  bool CaptionBefore(RowId a, RowId b) const {
    return captionOrder_(CaptionOf(a).data(), CaptionOf(b).data()) < 0;
  }
  // The row's value in that column, lacking where the search never gave it.
  std::optional<std::u16string_view> ValueOf(RowId row, int column) const noexcept {
    if (column < 1 || column > rows_[row].valueCount) return std::nullopt;
    return rows_[row].texts[column];
  }
  RowId At(size_t position) const;
  size_t PositionOf(RowId row) const noexcept;
  int CompareForColumn(RowId a, RowId b, int column) const noexcept;
  void SortByCaption();
  bool IsInCaptionOrder() const noexcept;
  // After a sort: the selected positions, the focus and the last added row's place found again.
  void FindPositions();

  CaptionOrder captionOrder_;
  TextPool texts_;
  std::vector<StoredRow> rows_;  // in the order added
  std::vector<RowId> order_;     // display order
  std::vector<size_t> selected_;
  std::optional<RowId> focusRow_;
  std::optional<size_t> focusPosition_;
  std::optional<RowId> lastAdded_;
  size_t lastAddedPosition_ = 0;
  std::optional<RowId> pendingFirstRow_;
  std::optional<RowId> editedRow_;
  bool inCaptionOrder_ = true;
  std::optional<int> reverseMarker_;
};

}  // namespace quillmere
