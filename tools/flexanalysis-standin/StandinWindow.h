// The stand-in's one window: a list of the spectra it has been asked to open, so that a demo shows
// what Quillmere handed over. Closing it ends the stand-in, as closing flexAnalysis would.
#pragma once

#include <windows.h>

#include <string>

namespace quillmere::standin {

class StandinWindow {
 public:
  static constexpr const wchar_t* kClassName = L"QuillmereFlexAnalysisStandin";

  // The window starts hidden. Without a display there is no window, and the stand-in runs on.
  StandinWindow();
  StandinWindow(const StandinWindow&) = delete;
  StandinWindow& operator=(const StandinWindow&) = delete;
  ~StandinWindow();

  void Show(bool visible);
  void AddSpectrum(const std::wstring& path);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace quillmere::standin
