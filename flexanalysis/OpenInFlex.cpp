// Opening the selected rows of the result list in flexAnalysis.
#include "OpenInFlex.h"

namespace quillmere {

std::u16string GetFidPath(std::u16string_view caption) {
  // Only the file name is sought: a folder named "acqus" above a file named in another case keeps its
  // name, and the parameter file itself is handed over.
  const size_t nameStart = caption.find_last_of(u"\\/") + 1;
  const size_t found = caption.rfind(u"acqus");
  if (found == std::u16string_view::npos || found < nameStart) return std::u16string(caption);
  // The delimiter in front of the name goes too; at the very start there is none.
  const size_t cut = found > 0 ? found - 1 : 0;
  const size_t kept = found > 0 ? found + 5 : 0;
  std::u16string path;
  path.reserve(caption.size() - (kept - cut) + 4);
  path.append(caption.substr(0, cut)).append(caption.substr(kept)).append(u"\\fid");
  return path;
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
