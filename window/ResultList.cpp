// The result list: rows, their two orders, selection of the first row, copying and in-place editing.
#include "ResultList.h"

#include <commctrl.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Clipboard.h"
#include "Errors.h"
#include "FormDescription.h"
#include "Layout.h"
#include "ResultOrder.h"
#include "RowText.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Posted when a row is added to the empty list; wParam is that row's serial.
constexpr UINT kSelectFirstRowMessage = WM_APP + 1;
constexpr LPARAM kDescending = 0x100;

const ResultRow& RowOf(LPARAM item) { return *reinterpret_cast<const ResultRow*>(item); }

int CALLBACK CaptionOrder(LPARAM a, LPARAM b, LPARAM) { return CompareCaptions(RowOf(a), RowOf(b)); }

int CALLBACK HeaderOrder(LPARAM a, LPARAM b, LPARAM sort) {
  const int order = CompareForColumn(RowOf(a), RowOf(b), static_cast<int>(sort & 0xFF));
  return (sort & kDescending) ? -order : order;
}

}  // namespace

void TJvListView::Attach(HWND listView, int dpi) {
  ListView_SetExtendedListViewStyle(listView, LVS_EX_DOUBLEBUFFER);
  for (size_t i = 0; i < kListColumns.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = Scale(kListColumns[i].Width, dpi);
    std::wstring caption = ToWide(kListColumns[i].Caption);
    column.pszText = caption.data();
    column.iSubItem = static_cast<int>(i);
    ListView_InsertColumn(listView, static_cast<int>(i), &column);
  }
  Wnd::Attach(listView);
}

void TJvListView::Clear() {
  ListView_DeleteAllItems(Handle());
  rows_.clear();
  lastAppended_ = nullptr;
  lastAppendedIndex_ = -1;
  inCaptionOrder_ = true;
}

void TJvListView::BeginUpdate() {
  if (updateDepth_++ == 0) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TJvListView::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) {
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

ResultRow* TJvListView::RowAt(int index) const noexcept {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return ListView_GetItem(Handle(), &item) ? reinterpret_cast<ResultRow*>(item.lParam) : nullptr;
}

int TJvListView::RowCount() const noexcept { return ListView_GetItemCount(Handle()); }

bool TJvListView::Selected(int index) const noexcept {
  return ListView_GetItemState(Handle(), index, LVIS_SELECTED) & LVIS_SELECTED;
}

const ResultRow& TJvListView::Row(int index) const {
  const ResultRow* row = RowAt(index);
  if (!row) throw Exception(u"The result list has no row " + FromWide(std::to_wstring(index)));
  return *row;
}

std::u16string TJvListView::Caption(int index) const { return Row(index).Caption; }

// After the last row whose caption is not greater, so equal captions keep the order they came in.
int TJvListView::InsertionIndex(const ResultRow& row) const noexcept {
  int low = 0;
  int high = RowCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareCaptions(*RowAt(middle), row) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool TJvListView::IsInCaptionOrder() const noexcept {
  const int count = RowCount();
  for (int i = 1; i < count; ++i) {
    if (CompareCaptions(*RowAt(i - 1), *RowAt(i)) > 0) return false;
  }
  return true;
}

void TJvListView::SortByCaption() {
  ListView_SortItems(Handle(), CaptionOrder, 0);
  inCaptionOrder_ = true;
}

void TJvListView::AppendRow(const std::u16string& filename) {
  const bool wasEmpty = RowCount() == 0;
  ResultRow& row = rows_.emplace_back(ResultRow{filename, {}, nextSerial_++});
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = inCaptionOrder_ ? InsertionIndex(row) : RowCount();
  item.pszText = LPSTR_TEXTCALLBACKW;
  item.lParam = reinterpret_cast<LPARAM>(&row);
  int index = ListView_InsertItem(Handle(), &item);
  if (index < 0) {
    rows_.pop_back();
    throw Exception(u"The result list cannot take another row");
  }
  if (!inCaptionOrder_) {
    SortByCaption();
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = item.lParam;
    index = ListView_FindItem(Handle(), -1, &find);
  }
  lastAppended_ = &row;
  lastAppendedIndex_ = index;
  if (wasEmpty) PostMessageW(Handle(), kSelectFirstRowMessage, static_cast<WPARAM>(row.Serial), 0);
}

void TJvListView::AddValue(const std::u16string& value) {
  if (!lastAppended_ || lastAppended_->Values.size() >= kListColumns.size() - 1) return;
  lastAppended_->Values.push_back(value);
  if (RowAt(lastAppendedIndex_) == lastAppended_) {
    ListView_RedrawItems(Handle(), lastAppendedIndex_, lastAppendedIndex_);
  } else {
    InvalidateRect(Handle(), nullptr, FALSE);
  }
}

int TJvListView::IndexOfSerial(std::uint64_t serial) const noexcept {
  const int count = RowCount();
  for (int i = 0; i < count; ++i) {
    if (RowAt(i)->Serial == serial) return i;
  }
  return -1;
}

void TJvListView::SelectFirstRow(std::uint64_t serial) {
  if (ListView_GetSelectedCount(Handle()) != 0) return;
  const int index = IndexOfSerial(serial);
  if (index >= 0)
    ListView_SetItemState(Handle(), index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void TJvListView::SortByColumn(int column) {
  const bool descending = reverseMarker_ == column;
  if (descending) {
    reverseMarker_.reset();
  } else {
    reverseMarker_ = column;
  }
  ListView_SortItems(Handle(), HeaderOrder, column | (descending ? kDescending : 0));
  inCaptionOrder_ = IsInCaptionOrder();
}

void TJvListView::SetCaption(int index, const std::u16string& caption) {
  ResultRow& row = const_cast<ResultRow&>(Row(index));
  if (row.Caption == caption) return;
  row.Caption = caption;
  SortByCaption();
}

void TJvListView::CopyToClipboard() const {
  RowTextString copied;
  RowTextWriter writer(copied);
  const bool onlySelected = ListView_GetSelectedCount(Handle()) != 0;
  const int count = RowCount();
  for (int i = 0; i < count; ++i) {
    if (onlySelected && !Selected(i)) continue;
    const ResultRow& row = *RowAt(i);
    writer.AppendRow(row.Caption);
    for (const std::u16string& value : row.Values) writer.AddValue(value);
  }
  writer.Finish();
  const std::u16string& text = copied.Result();

  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  void* target = memory ? GlobalLock(memory.Get()) : nullptr;
  if (!target) throw Exception(u"There is not enough memory to copy the rows");
  std::memcpy(target, text.c_str(), bytes);
  GlobalUnlock(memory.Get());

  OpenClipboardScope clipboard(Handle());
  if (!clipboard.IsOpen()) throw Exception(u"Cannot open clipboard");
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) throw Exception(u"Cannot copy to the clipboard");
  // The clipboard owns the memory now.
  static_cast<void>(memory.Release());
}

bool TJvListView::OnNotifyReflect(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header));
      const ResultRow* row = RowAt(info.item.iItem);
      if (row && (info.item.mask & LVIF_TEXT)) {
        static const std::u16string kEmpty;
        const std::u16string* text = info.item.iSubItem == 0 ? &row->Caption : row->Value(info.item.iSubItem);
        // The list view copies the text before the row can change.
        info.item.pszText = const_cast<wchar_t*>(AsWide(text ? *text : kEmpty));
      }
      result = 0;
      return true;
    }
    case LVN_COLUMNCLICK:
      SortByColumn(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      result = 0;
      return true;
    case LVN_BEGINLABELEDITW: {
      // The list view names the edited row by its index at the start; rows may move before the end.
      const ResultRow* row = RowAt(reinterpret_cast<const NMLVDISPINFOW&>(header).item.iItem);
      editedSerial_ = row ? row->Serial : 0;
      editor_.Begin(ListView_GetEditControl(Handle()));
      result = FALSE;
      return true;
    }
    case LVN_ENDLABELEDITW: {
      const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
      const int index = IndexOfSerial(std::exchange(editedSerial_, 0));
      const std::optional<std::u16string> caption = AcceptedEdit(info.item.pszText);
      editor_.End();
      if (caption && index >= 0) SetCaption(index, *caption);
      // The row's caption is ours; the list view must not set a text of its own.
      result = FALSE;
      return true;
    }
    case LVN_DELETEALLITEMS:
      // No LVN_DELETEITEM for each row: the rows are dropped together.
      result = TRUE;
      return true;
    default:
      return false;
  }
}

// Wine's list view reports an accepted empty text like a cancelled edit (no text at all), so an
// edit that was not ended by Esc and leaves the editor empty counts as the empty caption.
std::optional<std::u16string> TJvListView::AcceptedEdit(const wchar_t* notifiedText) const {
  if (notifiedText) return FromWide(notifiedText);
  HWND editor = ListView_GetEditControl(Handle());
  if (!editor_.Cancelled() && editor && GetWindowTextLengthW(editor) == 0) return std::u16string();
  return std::nullopt;
}

void TJvListView::CaptionEditor::Begin(HWND editor) {
  cancelled_ = false;
  if (editor) {
    Attach(editor);
  } else {
    Detach();
  }
}

LRESULT TJvListView::CaptionEditor::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) cancelled_ = true;
  return Default(message, wParam, lParam);
}

LRESULT TJvListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYUP:
      if (wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        CopyToClipboard();
        return 0;
      }
      break;
    case kSelectFirstRowMessage:
      SelectFirstRow(static_cast<std::uint64_t>(wParam));
      return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace quillmere
