// The result list's rows in display order, apart from any window: where an added row goes (after
// the last row whose caption is not greater, by the caption order handed in), the header sort and its
// reverse marker, the in-place edit of a caption, the selection and focus, the first row selected by
// itself, and the copied text. A view shows the rows by position and tells the model what the user
// selected; after each change it mirrors what the model says moved.
//
// Every fact of a row is kept once, by the row's id (the order rows were added in): its texts, whether
// it is selected, whether it has the focus, is edited or waits to be selected first. Only the display
// order maps positions to ids; a position is computed from it where one is asked for.
//
// Adding a row costs a binary search and one move of the position table, whatever the list's length,
// as long as the list is in caption order; after a header sort the next caption change sorts it all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RowText.h"
#include "Search.h"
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
  // Keeps the row's texts, its caption first and its values as far as it has them.
  Placement Append(const SpectrumRow& row);
  // Removes every row with its selection, focus, pending first-row selection and edit; the reverse
  // marker stays.
  void Clear();

  size_t Count() const noexcept { return order_.size(); }
  // By position, 0 the top row. The row's texts are zero-terminated and stay until Clear (a changed
  // caption is a new text). Throws Exception past the end.
  const SpectrumRow& Row(size_t position) const { return rows_[At(position)]; }
  std::u16string_view Caption(size_t position) const { return Row(position).filename; }
  // Column 1 to 3; nullopt when the row lacks the value.
  std::optional<std::u16string_view> Value(size_t position, int column) const {
    return ValueOf(At(position), column);
  }

  // A header click on column 0 to 3: ascending, or descending when that column was sorted ascending last.
  void SortByColumn(int column);
  // Sets a caption; a changed one sorts the whole list by caption. True when the rows were reordered.
  bool SetCaption(size_t position, std::u16string_view caption) { return Rename(At(position), caption); }
  // An in-place edit begins on the row at position; its end renames that row wherever it is by then.
  // A cancelled edit (nullopt), or one whose row has been cleared away, changes nothing. True when
  // the rows were reordered.
  void BeginEdit(size_t position) { editedRow_ = At(position); }
  bool EndEdit(const std::optional<std::u16string>& accepted);

  // Selection and focus, as the view reports the user's gestures.
  bool Selected(size_t position) const { return IsSelected(At(position)); }
  size_t SelectedCount() const noexcept { return selectedCount_; }
  // The selected rows' positions, ascending.
  std::vector<size_t> SelectedPositions() const;
  void Select(size_t position, bool selected) { SelectRow(At(position), selected); }
  void SelectRange(size_t first, size_t last, bool selected);
  void SelectAll(bool selected);
  std::optional<size_t> Focus() const;
  void SetFocus(std::optional<size_t> position);

  // After a row was appended at position without reordering: the selected rows and the focused one
  // that it moved down by one, at their new positions (ascending).
  struct Moved {
    std::vector<size_t> selected;
    std::optional<size_t> focus;
  };
  Moved MovedBy(size_t position) const;

  // A row added to an empty list is selected and focused once the view asks (at its next pump),
  // provided that no row is selected by then and the row is still listed. Returns its position when
  // it was selected.
  bool FirstRowPending() const noexcept { return pendingFirstRow_.has_value(); }
  std::optional<size_t> SelectFirstRow();

  // Writes the copied text: the header line, then the selected rows, or every row when none is
  // selected, in display order.
  void WriteCopiedText(RowTextOut& out) const;

 private:
  using RowId = std::uint32_t;

  std::u16string_view CaptionOf(RowId row) const noexcept { return rows_[row].filename; }
  // Whether a's caption comes before b's in the list's own order.
  bool CaptionBefore(RowId a, RowId b) const {
    return captionOrder_(CaptionOf(a).data(), CaptionOf(b).data()) < 0;
  }
  // The row's value in that column, lacking where the search never gave it.
  std::optional<std::u16string_view> ValueOf(RowId row, int column) const noexcept {
    if (column < 1 || static_cast<size_t>(column) > rows_[row].valueCount) return std::nullopt;
    return rows_[row].values[column - 1];
  }
  bool IsSelected(RowId row) const noexcept { return (selected_[row / 64] >> (row % 64)) & 1; }
  RowId At(size_t position) const;
  // Found by the caption while the list is in caption order.
  size_t PositionOf(RowId row) const;
  // The row's position when it is below the row appended at position, found by the caption.
  std::optional<size_t> PositionBelow(RowId row, size_t position) const;
  int CompareForColumn(RowId a, RowId b, int column) const noexcept;
  void SortByCaption();
  bool IsInCaptionOrder() const noexcept;
  bool Rename(RowId row, std::u16string_view caption);
  void SelectRow(RowId row, bool selected);

  CaptionOrder captionOrder_;
  TextPool texts_;
  std::vector<SpectrumRow> rows_;  // by row id, its texts in texts_
  std::vector<std::uint64_t> selected_;  // by row id, a bit each
  size_t selectedCount_ = 0;
  std::vector<RowId> order_;  // display order: the row at each position
  std::optional<RowId> focusRow_;
  std::optional<RowId> pendingFirstRow_;
  std::optional<RowId> editedRow_;
  bool inCaptionOrder_ = true;
  std::optional<int> reverseMarker_;
};

}  // namespace quillmere
