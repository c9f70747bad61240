// The result list's control: the model's rows shown by position, the user's gestures passed to the
// model, and what the model moved mirrored into the list view.
#include "ResultList.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "AtScopeExit.h"
#include "CaptionOrder.h"
#include "Clipboard.h"
#include "Errors.h"
#include "FormDescription.h"
#include "Layout.h"
#include "RowText.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Posted when a row is added to the empty list.
constexpr UINT kSelectFirstRowMessage = WM_APP + 1;

// The copied text is written twice, counted first, so that the rows' texts are copied once, straight
// into the clipboard's memory.
class CountedText final : public RowTextOut {
 public:
  void Text(std::u16string_view text) override { units += text.size(); }
  void Path(std::u16string_view path) override { units += path.size(); }

  size_t units = 0;
};

// Into memory of the counted size; never past its end.
class TextInto final : public RowTextOut {
 public:
  TextInto(char16_t* start, size_t units) : at(start), end_(start + units) {}
  void Text(std::u16string_view text) override {
    at = std::copy_n(text.begin(), std::min(text.size(), static_cast<size_t>(end_ - at)), at);
  }
  void Path(std::u16string_view path) override { Text(path); }

  char16_t* at;

 private:
  char16_t* end_;
};

}  // namespace

TJvListView::TJvListView() : rows_(&CompareCaptions) {}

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
  rows_.Clear();
  Mirror([&] { ListView_SetItemCountEx(Handle(), 0, 0); });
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

void TJvListView::Redraw() {
  if (updateDepth_ == 0) InvalidateRect(Handle(), nullptr, FALSE);
}

void TJvListView::AddRow(const SpectrumRow& row) {
  const ResultRows::Placement placement = rows_.Append(row);
  Mirror([&] {
    ListView_SetItemCountEx(Handle(), RowCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (placement.reordered) {
      MirrorAll();
    } else {
      MirrorInsertion(placement.position);
    }
  });
  Redraw();
  if (RowCount() == 1) PostMessageW(Handle(), kSelectFirstRowMessage, 0, 0);
}

void TJvListView::SetViewState(int index, UINT state, UINT mask) {
  ListView_SetItemState(Handle(), index, state, mask);
}

// The list view keeps its selection, focus and selection mark by index: those of the rows below the
// new one move down by one. Only the selected rows below it are touched, so this costs no call per
// listed row.
void TJvListView::MirrorInsertion(size_t position) {
  const ResultRows::Moved moved = rows_.MovedBy(position);
  for (const size_t at : moved.selected) SetViewState(static_cast<int>(at - 1), 0, LVIS_SELECTED);
  for (const size_t at : moved.selected) SetViewState(static_cast<int>(at), LVIS_SELECTED, LVIS_SELECTED);
  if (moved.focus) SetViewState(static_cast<int>(*moved.focus), LVIS_FOCUSED, LVIS_FOCUSED);
  const int mark = ListView_GetSelectionMark(Handle());
  if (mark >= static_cast<int>(position)) ListView_SetSelectionMark(Handle(), mark + 1);
}

void TJvListView::MirrorAll() {
  SetViewState(-1, 0, LVIS_SELECTED);
  const int viewFocus = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED);
  if (viewFocus >= 0) SetViewState(viewFocus, 0, LVIS_FOCUSED);
  for (size_t position : rows_.SelectedPositions()) {
    SetViewState(static_cast<int>(position), LVIS_SELECTED, LVIS_SELECTED);
  }
  if (const std::optional<size_t> focus = rows_.Focus()) {
    SetViewState(static_cast<int>(*focus), LVIS_FOCUSED, LVIS_FOCUSED);
  }
}

void TJvListView::SortByColumn(int column) {
  rows_.SortByColumn(column);
  Mirror([&] { MirrorAll(); });
  Redraw();
}

void TJvListView::SetCaption(int index, const std::u16string& caption) {
  if (!rows_.SetCaption(static_cast<size_t>(index), caption)) return;
  Mirror([&] { MirrorAll(); });
  Redraw();
}

void TJvListView::CopyToClipboard() const {
  CountedText counted;
  rows_.WriteCopiedText(counted);
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, (counted.units + 1) * sizeof(char16_t)));
  auto* target = static_cast<char16_t*>(memory ? GlobalLock(memory.Get()) : nullptr);
  if (!target) throw Exception(u"There is not enough memory to copy the rows");
  TextInto written(target, counted.units);
  rows_.WriteCopiedText(written);
  *written.at = u'\0';
  GlobalUnlock(memory.Get());

  OpenClipboardScope clipboard(Handle());
  if (!clipboard.IsOpen()) throw Exception(u"Cannot open clipboard");
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) throw Exception(u"Cannot copy to the clipboard");
  // The clipboard owns the memory now.
  static_cast<void>(memory.Release());
}

// The user's selection and focus, as the list view reports them, become the model's.
void TJvListView::OnItemChanged(const NMLISTVIEW& change) {
  if (mirroring_ || !(change.uChanged & LVIF_STATE)) return;
  const UINT changed = change.uNewState ^ change.uOldState;
  const bool selected = change.uNewState & LVIS_SELECTED;
  const bool focused = change.uNewState & LVIS_FOCUSED;
  if (change.iItem < 0) {  // every row
    if (changed & LVIS_SELECTED) rows_.SelectAll(selected);
    if ((changed & LVIS_FOCUSED) && !focused) rows_.SetFocus(std::nullopt);
    return;
  }
  const auto index = static_cast<size_t>(change.iItem);
  if (index >= rows_.Count()) return;
  if (changed & LVIS_SELECTED) rows_.Select(index, selected);
  if (changed & LVIS_FOCUSED) {
    if (focused) {
      rows_.SetFocus(index);
    } else if (rows_.Focus() == index) {
      rows_.SetFocus(std::nullopt);
    }
  }
}

// Typing the beginning of a caption finds its row, in any letter case, as list views do.
int TJvListView::FindCaption(const NMLVFINDITEMW& find) const {
  if (!find.lvfi.psz) return -1;
  const int length = lstrlenW(find.lvfi.psz);
  const int count = RowCount();
  const int start = std::clamp(find.iStart, 0, count);
  const int tried = (find.lvfi.flags & LVFI_WRAP) ? count : count - start;
  for (int k = 0; k < tried; ++k) {
    const int index = (start + k) % count;
    const std::u16string_view caption = rows_.Caption(static_cast<size_t>(index));
    if (caption.size() >= static_cast<size_t>(length) &&
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, AsWide(caption), length, find.lvfi.psz,
                       length) == CSTR_EQUAL) {
      return index;
    }
  }
  return -1;
}

bool TJvListView::OnNotifyReflect(const NMHDR& header, LRESULT& result) {
  result = 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header));
      const auto index = static_cast<size_t>(info.item.iItem);
      if ((info.item.mask & LVIF_TEXT) && info.item.iItem >= 0 && index < rows_.Count()) {
        const std::optional<std::u16string_view> text =
            info.item.iSubItem == 0 ? rows_.Caption(index) : rows_.Value(index, info.item.iSubItem);
        // The model's texts are zero-terminated and stay until the list is cleared.
        info.item.pszText = const_cast<wchar_t*>(text ? AsWide(*text) : L"");
      }
      return true;
    }
    case LVN_ITEMCHANGED:
      OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
      return true;
    case LVN_ODSTATECHANGED: {
      const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
      if (!mirroring_ && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) && change.iFrom >= 0) {
        rows_.SelectRange(static_cast<size_t>(change.iFrom), static_cast<size_t>(change.iTo),
                          change.uNewState & LVIS_SELECTED);
      }
      return true;
    }
    case LVN_ODFINDITEMW:
      result = FindCaption(reinterpret_cast<const NMLVFINDITEMW&>(header));
      return true;
    case LVN_COLUMNCLICK:
      SortByColumn(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return true;
    case LVN_BEGINLABELEDITW: {
      // The list view names the edited row by its index at the start; rows may move before the end.
      const int index = reinterpret_cast<const NMLVDISPINFOW&>(header).item.iItem;
      if (index < 0 || index >= RowCount()) {
        result = TRUE;  // no such row: no edit
        return true;
      }
      rows_.BeginEdit(static_cast<size_t>(index));
      editor_.Begin(ListView_GetEditControl(Handle()));
      result = FALSE;
      return true;
    }
    case LVN_ENDLABELEDITW: {
      const auto& info = reinterpret_cast<const NMLVDISPINFOW&>(header);
      const std::optional<std::u16string> caption = AcceptedEdit(info.item.pszText);
      editor_.End();
      if (rows_.EndEdit(caption)) {
        Mirror([&] { MirrorAll(); });
        Redraw();
      }
      // The row's caption is the model's; the list view must not set a text of its own.
      result = FALSE;
      return true;
    }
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
      if (const std::optional<size_t> position = rows_.SelectFirstRow()) {
        Mirror([&] {
          SetViewState(static_cast<int>(*position), LVIS_SELECTED | LVIS_FOCUSED,
                       LVIS_SELECTED | LVIS_FOCUSED);
        });
      }
      return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace quillmere
