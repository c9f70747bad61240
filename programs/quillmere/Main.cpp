// Quillmere.exe: the application first (COM apartment, common controls), then the main window, shown
// and run until it is closed. A failure before the event loop runs is shown and ends the program.
#include <windows.h>

#include <exception>

#include "Application.h"
#include "ErrorBox.h"
#include "MainForm.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  try {
    quillmere::TApplication application;
    quillmere::TfrmMain frmMain(application);
    frmMain.Show(showCommand);
    application.Run();
  } catch (...) {
    // Only a failure before the event loop gets here; the window is gone by now.
    quillmere::ShowErrorBox(nullptr, std::current_exception());
    return 1;
  }
  return 0;
}
