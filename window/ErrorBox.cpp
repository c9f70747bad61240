// The error box and its texts.
#include "ErrorBox.h"

#include "Errors.h"
#include "ExecutablePath.h"
#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere {
namespace {

// The box at hand while ShowErrorBox starts one on this thread: whether it only measures, and what
// the measure found.
struct BoxTrial {
  bool measureOnly = false;
  bool laidOut = false;
  bool fits = true;
};
thread_local BoxTrial* currentTrial = nullptr;

bool StandsOnWorkArea(HWND box) {
  RECT bounds;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(box, &bounds) ||
      !GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return true;
  }
  const RECT& work = monitor.rcWork;
  return bounds.left >= work.left && bounds.top >= work.top && bounds.right <= work.right &&
         bounds.bottom <= work.bottom;
}

// Seen after the box has answered WM_INITDIALOG: the box has laid itself out and placed itself, and
// is not shown yet. A box that does not fit, or only measures, is destroyed before it is shown.
LRESULT CALLBACK AfterBoxMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  BoxTrial* trial = currentTrial;
  if (code == HC_ACTION && trial && !trial->laidOut && sent->message == WM_INITDIALOG) {
    trial->laidOut = true;
    trial->fits = StandsOnWorkArea(sent->hwnd);
    if (trial->measureOnly || !trial->fits) DestroyWindow(sent->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int SystemBox(HWND owner, const std::u16string& text, const std::u16string& title) {
  return MessageBoxW(owner, AsWide(text), AsWide(title), MB_OK | MB_ICONERROR);
}

// Starts the system's message box with the text; returns whether it stood wholly on the work area as
// it laid itself out. Unless it only measures, a box that fits is shown until it is answered.
bool TryBox(HWND owner, const std::u16string& text, const std::u16string& title, bool measureOnly) {
  BoxTrial trial{measureOnly};
  const UniqueHook hook(SetWindowsHookExW(WH_CALLWNDPROCRET, AfterBoxMessage, nullptr, GetCurrentThreadId()));
  if (!hook && measureOnly) return true;  // nothing measures: the text as it is
  currentTrial = hook ? &trial : nullptr;
  SystemBox(owner, text, title);
  currentTrial = nullptr;
  return trial.fits;
}

}  // namespace

// The box is measured as the system lays it out (its wrap width and whether it breaks a long word
// differ between systems); only a message too large for the screen costs boxes that are never shown.
void ShowErrorBox(HWND owner, const std::exception_ptr& failure) {
  const std::u16string text = WithFullStop(FailureMessage(failure));
  const std::u16string title = ProgramTitle(ExecutablePath());
  if (TryBox(owner, text, title, false)) return;
  const std::u16string shortened = ShortenToFit(
      text, [&](std::u16string_view shown) { return TryBox(owner, std::u16string(shown), title, true); });
  SystemBox(owner, shortened, title);
}

std::u16string ShortenToFit(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits) {
  if (fits(text)) return std::u16string(text);
  const auto shortened = [&](size_t kept) {
    return std::u16string(text.substr(0, kept - kept / 2)) + u"\r\n\u2026\r\n" +
           std::u16string(text.substr(text.size() - kept / 2));
  };
  // The most characters kept that still fit; at least none.
  size_t low = 0;
  size_t high = text.size();
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (fits(shortened(middle))) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return shortened(low);
}

std::u16string FailureMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return FromUtf8(error.what());
  } catch (...) {
    return {};
  }
}

std::u16string WithFullStop(std::u16string text) {
  if (!text.empty() && text.back() > u'.') text += u'.';
  return text;
}

std::u16string ProgramTitle(std::u16string_view executablePath) {
  const size_t nameStart = executablePath.find_last_of(u"\\/:");
  std::u16string_view name =
      nameStart == std::u16string_view::npos ? executablePath : executablePath.substr(nameStart + 1);
  name = name.substr(0, name.find(u'.'));
  std::u16string title(name);
  if (title.size() > 1) {
    CharLowerBuffW(reinterpret_cast<wchar_t*>(title.data() + 1), static_cast<DWORD>(title.size() - 1));
  }
  return title;
}

}  // namespace quillmere
