// Opening the selected rows of the result list in flexAnalysis.
#include "OpenInFlex.h"

namespace quillmere {

std::u16string GetFidPath(std::u16string_view caption) {
  std::u16string path(caption);
  // Only the file name is sought: a folder named "acqus" above a file named in another case keeps its
  // name, and the parameter file itself is handed over.
  const size_t nameStart = path.find_last_of(u"\\/") + 1;
  const size_t found = path.rfind(u"acqus");
  if (found == std::u16string::npos || found < nameStart) return path;
  // The delimiter in front of the name goes too; at the very start there is none.
  if (found > 0) path.erase(found - 1, 6);
  return path + u"\\fid";
}

// A click after the user has closed flexAnalysis finds the old connection dead; the link then
// starts or finds a flexAnalysis that can open the rows.
void OpenSelectedSpectra(const SpectrumRowView& rows, TApplication_FA& link) {
  link.Set_VisibleReconnecting(VARIANT_TRUE);
  for (int i = 0; i < rows.RowCount(); ++i) {
    if (!rows.Selected(i)) continue;
    const std::u16string path = GetFidPath(rows.Caption(i));
    if (path.empty()) continue;
    const ComPtr<ISIAnalyses> analyses = link.Get_Analyses();
    OpenAnalysis(*analyses, path);
  }
  link.Set_Visible(VARIANT_TRUE);
}

}  // namespace quillmere
