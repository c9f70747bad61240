// The event loop, the pump and the error box.
#include "Application.h"

#include <commctrl.h>

#include "ErrorReport.h"
#include "ExecutablePath.h"
#include "WideText.h"

namespace quillmere::window {

void ShowErrorBox(HWND owner, const std::exception_ptr& failure) {
  const std::u16string text = WithFullStop(FailureMessage(failure));
  const std::u16string title = ProgramTitle(ExecutablePath());
  MessageBoxW(owner, AsWide(text), AsWide(title), MB_OK | MB_ICONERROR);
}

TApplication::TApplication() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void TApplication::Dispatch(MSG& message) {
  // The dialog manager gives the controls their Tab order; it is asked only about our own window.
  if (mainWindow_ && IsDialogMessageW(mainWindow_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      continue;
    }
    Dispatch(message);
  }
}

void TApplication::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

}  // namespace quillmere::window
