// The Open in FlexAnalysis button's handler: opens the list's selected rows in flexAnalysis.
#include "MainForm.h"
#include "OpenInFlex.h"

namespace quillmere {

namespace {

// The result list as the opening reads it, row by row as it stands at each step.
class ListRows final : public quillmere::SpectrumRowView {
 public:
  explicit ListRows(const TJvListView& list) : list_(list) {}
  int RowCount() const override { return list_.RowCount(); }
  bool Selected(int index) const override { return list_.Selected(index); }
  std::u16string Caption(int index) const override { return list_.Caption(index); }

 private:
  const TJvListView& list_;
};

}  // namespace

void TfrmMain::btnOpenInFlexClick(HWND) {
  quillmere::OpenSelectedSpectra(ListRows(JvListView1), Application_FA1);
}

}  // namespace quillmere
