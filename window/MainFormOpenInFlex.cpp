// The Open in FlexAnalysis button's handler.
#include "MainForm.h"

namespace quillmere::window {

void TfrmMain::btnOpenInFlexClick(HWND) {}

}  // namespace quillmere::window
