// The result list JvListView1: a report list view whose rows live here (the list view asks for
// their texts) and that keeps itself in caption order whenever a caption changes. An added row is
// put in its place by binary search, so a search of n hits costs n log n comparisons; only after a
// header sort has left the list out of caption order is the whole list sorted again. The list view's
// own sort moves rows with their selection and focus.
//
// Also: header clicks sort by column with a reverse marker, the first row added to an empty list is
// selected and focused at the next pump, Ctrl+C (on key release) copies rows, and the caption is
// edited in place. Double click and Enter do nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "ResultRow.h"
#include "Search.h"
#include "Wnd.h"

namespace quillmere {

class TJvListView final : public quillmere::Wnd, public quillmere::SpectrumRowSink {
 public:
  TJvListView() = default;

  // Takes over a list view control made from the window's description: columns, scaled to dpi,
  // and the handling of its keys. Its notifications come back to it from the parent; failures of
  // its own actions (copying) go to the parent's failure handler.
  void Attach(HWND listView, int dpi);

  // Removes every row with its selection and focus; the reverse marker stays.
  void Clear();

  // Suspends drawing while rows come in: a list view that is drawn after every inserted row costs
  // milliseconds per row. The last EndUpdate draws the list once. Calls nest.
  void BeginUpdate();
  void EndUpdate();

  // SpectrumRowSink: a new row with this caption, put into caption order; then its values one by one.
  void AppendRow(const std::u16string& filename) override;
  void AddValue(const std::u16string& value) override;

  // By display index, 0 the top row.
  int RowCount() const noexcept;
  bool Selected(int index) const noexcept;
  std::u16string Caption(int index) const;
  const ResultRow& Row(int index) const;

  // A header click on column: ascending, or descending when the column was sorted ascending last.
  void SortByColumn(int column);
  // Sets the caption of the row at index, as an accepted in-place edit does.
  void SetCaption(int index, const std::u16string& caption);
  // Puts the header line and the selected rows, or every row when none is selected, on the clipboard.
  void CopyToClipboard() const;

 private:
  // The list view's caption editor, taken over while an edit lasts to see whether Esc ended it.
  class CaptionEditor final : public quillmere::Wnd {
   public:
    void Begin(HWND editor);
    void End() noexcept { Detach(); }
    bool Cancelled() const noexcept { return cancelled_; }

   private:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool cancelled_ = false;
  };

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The list view's notifications to its parent; returns true when it has answered in result.
  bool OnNotifyReflect(const NMHDR& header, LRESULT& result) override;
  std::optional<std::u16string> AcceptedEdit(const wchar_t* notifiedText) const;
  ResultRow* RowAt(int index) const noexcept;
  int InsertionIndex(const ResultRow& row) const noexcept;
  void SortByCaption();
  bool IsInCaptionOrder() const noexcept;
  // The display index of the row with this serial, or -1 when it is no longer listed.
  int IndexOfSerial(std::uint64_t serial) const noexcept;
  void SelectFirstRow(std::uint64_t serial);

  std::deque<ResultRow> rows_;  // in the order added; the list view holds pointers into it
  ResultRow* lastAppended_ = nullptr;
  int lastAppendedIndex_ = -1;
  std::uint64_t nextSerial_ = 1;
  bool inCaptionOrder_ = true;
  std::uint64_t editedSerial_ = 0;  // the row whose caption is being edited; 0 for none
  CaptionEditor editor_;
  int updateDepth_ = 0;  // nesting of BeginUpdate
  std::optional<int> reverseMarker_;
};

}  // namespace quillmere
