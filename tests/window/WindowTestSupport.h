// Helpers for tests that drive the real main window in the test process: a fixture with the
// application, the window and a scratch tree of spectra; a watcher that answers error boxes from a
// second thread; code that runs inside the next pump; the clipboard; header clicks.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Application.h"
#include "MainForm.h"
#include "TempTree.h"

namespace quillmere::window::testing {

// The bytes of an acqus file with these values. Every such file contains "##TITLE= spectrum".
std::string Acqus(std::string_view comment, std::string_view date, std::string_view polarity);

struct ErrorBox {
  std::u16string Title;
  std::u16string Text;
  HWND Owner;
};

// Watches the process for message boxes, records each and presses its OK button.
class ErrorBoxWatcher {
 public:
  ErrorBoxWatcher();
  ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
  ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;
  ~ErrorBoxWatcher();

  // The boxes answered since the last call.
  std::vector<ErrorBox> Take();

 private:
  void Watch();

  std::mutex mutex_;
  std::vector<ErrorBox> boxes_;
  bool stop_ = false;
  std::thread thread_;
};

// Runs actions inside the window thread's next message pump, in the order they were queued.
class AtNextPump {
 public:
  AtNextPump();
  AtNextPump(const AtNextPump&) = delete;
  AtNextPump& operator=(const AtNextPump&) = delete;
  ~AtNextPump();

  void Queue(std::function<void()> action);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
};

std::u16string ClipboardText();

class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest();
  void TearDown() override;

  void Pump() { application.ProcessMessages(); }
  // Sets the search root and the search text and clicks Search; returns when the search has ended.
  void Search(const std::u16string& root, const std::u16string& text = u"##TITLE");
  void ClickHeader(int column);
  // Ctrl held, C released, with the list focused.
  void PressCtrlC();
  std::vector<std::u16string> Captions() const;
  // The rows' texts in display order, one column.
  std::vector<std::u16string> Column(int column) const;
  // Expects one error box with this text and returns it.
  ErrorBox ExpectOneErrorBox(const std::u16string& text);

  HWND List() const { return form.JvListView1.Handle(); }
  TfrmMain& Form() { return form; }

  quillmere::testing::TempTree tree;
  ErrorBoxWatcher boxes;
  TApplication application;
  TfrmMain form{application};
  AtNextPump atNextPump;
};

}  // namespace quillmere::window::testing
