// The error box and its texts.
#include "ErrorBox.h"

#include "Errors.h"
#include "ExecutablePath.h"
#include "GdiScopes.h"
#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere {
namespace {

// Whether the text, drawn in the message boxes' font and wrapped at three fifths of the work area's
// width (narrower than a box may grow), stays within half the work area's height.
bool FitsOnScreen(HWND owner, std::u16string_view text) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
      !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    return true;
  }
  const RECT& work = monitor.rcWork;
  const ScopedGetDC dc(nullptr);
  const UniqueFont font(CreateFontIndirectW(&metrics.lfMessageFont));
  if (!dc || !font) return true;
  const ScopedSelectObject selected(dc.Get(), font.Get());
  RECT bounds{0, 0, (work.right - work.left) * 3 / 5, 0};
  DrawTextW(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &bounds,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
  return bounds.bottom - bounds.top <= (work.bottom - work.top) / 2;
}

}  // namespace

void ShowErrorBox(HWND owner, const std::exception_ptr& failure) {
  const std::u16string text = ShortenToFit(WithFullStop(FailureMessage(failure)),
                                           [owner](std::u16string_view shown) { return FitsOnScreen(owner, shown); });
  const std::u16string title = ProgramTitle(ExecutablePath());
  MessageBoxW(owner, AsWide(text), AsWide(title), MB_OK | MB_ICONERROR);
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
