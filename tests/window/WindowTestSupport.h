// Helpers for tests that drive the real main window in the test process: a fixture with the
// application, the window and a scratch tree of spectra; a watcher that answers error boxes from a
// second thread and records what the box and the window showed while it was up; code that runs
// inside the next pump or at each file's request for the search text; the clipboard; header
// clicks; the pointer over the window.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Application.h"
#include "MainForm.h"
#include "TempTree.h"

namespace quillmere {

// The bytes of an acqus file with these values. Every such file contains "##TITLE= spectrum".
std::string Acqus(std::string_view comment, std::string_view date, std::string_view polarity);

// The icon of a message box: one of the system's four, or none.
enum class BoxIcon { None, Error, Warning, Information, Question, Other };

// The pointer shape that the window shows over its own background.
enum class Pointer { Arrow, Hourglass, Other };
Pointer BackgroundPointer(HWND form);

// Names in test failures rather than bytes.
void PrintTo(BoxIcon icon, std::ostream* out);
void PrintTo(Pointer pointer, std::ostream* out);

struct ErrorBox {
  std::u16string Title;
  std::u16string Text;
  HWND Owner = nullptr;
  BoxIcon Icon = BoxIcon::None;
  std::vector<std::u16string> Buttons;  // the captions of the box's buttons
  RECT Bounds{};                        // on the screen
  // The main window while the box was up, as the fixture's probe saw it.
  bool SearchEnabled = false;
  bool OpenEnabled = false;
  Pointer WindowPointer = Pointer::Other;
};

// Watches the process for message boxes, records each and presses its OK button.
class ErrorBoxWatcher {
 public:
  // The probe window is made on the calling thread, which must be the one that shows the boxes.
  ErrorBoxWatcher();
  ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
  ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;
  ~ErrorBoxWatcher();

  // Runs on the boxes' thread, inside the box's own message loop, while the box is up and before it
  // is answered; it may add what the window shows at that moment to the record.
  void WhileShown(std::function<void(ErrorBox&)> probe) { probe_ = std::move(probe); }

  // The boxes answered since the last call.
  std::vector<ErrorBox> Take();

 private:
  void Watch();
  static LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void(ErrorBox&)> probe_;  // used on the boxes' thread only
  HWND probeWindow_ = nullptr;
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

// Runs an action each time the search asks the search field for its text, which it does once as it
// starts (request 1: the text its threads match the files with while it walks), then for every file
// right after that file's pump and before the file is matched: the n-th request (from 2) comes when
// the hits among the first n - 2 files are listed.
class AtTextRequest {
 public:
  using Action = std::function<void(int request)>;
  AtTextRequest(HWND field, Action action);
  AtTextRequest(const AtTextRequest&) = delete;
  AtTextRequest& operator=(const AtTextRequest&) = delete;
  ~AtTextRequest();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data);

  HWND field_;
  Action action_;
  int requests_ = 0;
};

std::u16string ClipboardText();

// Presses the keys of a chord in order and releases them in reverse, as the keyboard does (real input
// to the window that has the focus).
void PressKeys(std::initializer_list<WORD> chord);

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

  quillmere::TempTree tree;
  ErrorBoxWatcher boxes;
  TApplication application;
  TfrmMain form{application};
  AtNextPump atNextPump;
};

}  // namespace quillmere
