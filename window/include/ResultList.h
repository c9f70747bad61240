// The result list JvListView1: a virtual report list view (LVS_OWNERDATA) that shows the rows of its
// model, ResultRows, by position and holds none itself. Every rule (where a row goes, the header
// sort, what is selected, what an edit renames, what Ctrl+C copies) is the model's; this control
// passes the user's gestures to the model and mirrors into the list view what the model moved: the
// row count, the selection and focus of the rows below an inserted one, or all of them after a sort.
//
// Also: the first row added to an empty list is selected and focused at the next pump, the caption
// is edited in place with Wine's empty-edit quirk handled, typing a caption's beginning finds it.
// Double click and Enter do nothing.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "AtScopeExit.h"
#include "OpenInFlex.h"
#include "ResultRows.h"
#include "Search.h"
#include "Wnd.h"

namespace quillmere {

class TJvListView final : public quillmere::Wnd,
                          public quillmere::SpectrumRowSink,
                          public quillmere::SpectrumRowView {
 public:
  TJvListView();

  // Takes over a list view control made from the window's description with LVS_OWNERDATA: columns,
  // scaled to dpi, and the handling of its keys. Its notifications come back to it from the parent;
  // failures of its own actions (copying) go to the parent's failure handler.
  void Attach(HWND listView, int dpi);

  // Removes every row with its selection and focus; the reverse marker stays.
  void Clear();

  // Suspends drawing while rows come in. The last EndUpdate draws the list once. Calls nest.
  void BeginUpdate();
  void EndUpdate();

  // SpectrumRowSink: a new row, put into caption order.
  void AddRow(const SpectrumRow& row) override;

  // SpectrumRowView, what opening reads: by display index, 0 the top row.
  int RowCount() const noexcept override { return static_cast<int>(rows_.Count()); }
  bool Selected(int index) const override { return rows_.Selected(static_cast<size_t>(index)); }
  std::u16string_view Caption(int index) const override { return rows_.Caption(static_cast<size_t>(index)); }
  const SpectrumRow& Row(int index) const { return rows_.Row(static_cast<size_t>(index)); }
  const ResultRows& Rows() const noexcept { return rows_; }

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
  void OnItemChanged(const NMLISTVIEW& change);
  int FindCaption(const NMLVFINDITEMW& find) const;
  std::optional<std::u16string> AcceptedEdit(const wchar_t* notifiedText) const;

  // Makes a change of the list view's own, whose notifications are not the user's gestures.
  template <typename Change>
  void Mirror(Change change) {
    const bool outer = std::exchange(mirroring_, true);
    const AtScopeExit restored([&] { mirroring_ = outer; });
    change();
  }
  // Inside Mirror: the list view's selection and focus made the model's again, after a row was
  // inserted at position (the rows below it moved down by one), or after the rows were reordered.
  void MirrorInsertion(size_t position);
  void MirrorAll();
  void SetViewState(int index, UINT state, UINT mask);
  // The whole list drawn again, unless drawing is suspended.
  void Redraw();

  ResultRows rows_;
  CaptionEditor editor_;
  int updateDepth_ = 0;     // nesting of BeginUpdate
  bool mirroring_ = false;  // the list view's notifications of our own changes are not the user's
};

}  // namespace quillmere
