// The Open in FlexAnalysis button's handler: opens the list's selected rows in flexAnalysis.
#include "MainForm.h"
#include "OpenInFlex.h"

namespace quillmere {

// The list is what the opening reads, row by row as it stands at each step.
void TfrmMain::btnOpenInFlexClick(HWND) { quillmere::OpenSelectedSpectra(JvListView1, Application_FA1); }

}  // namespace quillmere
