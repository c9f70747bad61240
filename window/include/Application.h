// The application object: enters the COM apartment and loads the common controls before any window
// exists, runs the event loop and the pump that a search calls, and shows every failure in the one
// error box. A close request only marks the application as terminated; the loop ends when the
// handler that is running has returned.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "ComApartment.h"
#include "ErrorBox.h"

namespace quillmere {

class TApplication {
 public:
  // Enters the single-threaded COM apartment first. Throws quillmere::Exception when it cannot.
  TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The window that owns the error box and whose controls the keyboard moves between.
  void SetMainWindow(HWND window) noexcept { mainWindow_ = window; }
  HWND MainWindow() const noexcept { return mainWindow_; }

  // Runs every message that is pending now and returns; never waits.
  void ProcessMessages();
  // Runs messages until Terminate has been called.
  void Run();
  void Terminate() noexcept { terminated_ = true; }
  bool Terminated() const noexcept { return terminated_; }

  // The error box, modal to the main window.
  void ShowException(const std::exception_ptr& failure) const { ShowErrorBox(mainWindow_, failure); }

 private:
  void Dispatch(MSG& message);

  ComApartment comApartment_;
  HWND mainWindow_ = nullptr;
  bool terminated_ = false;
};

}  // namespace quillmere
