// The error box and its texts.
#include "ErrorBox.h"

#include "Errors.h"
#include "ExecutablePath.h"
#include "WideText.h"

namespace quillmere {
namespace {

std::u16string FromUtf8(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 1) return {};
  std::u16string result(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<wchar_t*>(result.data()), size);
  result.resize(static_cast<size_t>(size - 1));
  return result;
}

}  // namespace

void ShowErrorBox(HWND owner, const std::exception_ptr& failure) {
  const std::u16string text = WithFullStop(FailureMessage(failure));
  const std::u16string title = ProgramTitle(ExecutablePath());
  MessageBoxW(owner, AsWide(text), AsWide(title), MB_OK | MB_ICONERROR);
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
