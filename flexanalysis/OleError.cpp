// The OLE error and the texts it is made of.
#include "OleError.h"

#include <oleauto.h>

#include <cwchar>

#include "ComPtr.h"
#include "ComValues.h"
#include "Utf16Text.h"

namespace quillmere {

EOleError::EOleError(std::u16string message, HRESULT errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

std::u16string TrimErrorText(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] <= u' ' || text[end - 1] == u'.')) --end;
  return std::u16string(text.substr(0, end));
}

std::u16string SystemErrorText(HRESULT code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text = length ? TrimErrorText(FromWide({buffer, length})) : std::u16string();
  // The system allocated the buffer; after a failure it is still null, which LocalFree accepts.
  LocalFree(buffer);
  return text;
}

std::u16string OleErrorText(HRESULT code) {
  std::u16string text = SystemErrorText(code);
  if (!text.empty()) return text;
  wchar_t fallback[32];
  // Eight hex digits, zero-padded: E_FAIL gives "OLE-Fehler 80004005", 19 characters and the
  // terminator, well within 32.
  std::swprintf(fallback, std::size(fallback), L"OLE-Fehler %.8x", static_cast<unsigned>(code));
  return FromWide(fallback);
}

std::u16string GuidText(const GUID& guid) {
  wchar_t text[40];
  const int length = StringFromGUID2(guid, text, static_cast<int>(std::size(text)));
  // The returned length counts the terminator: 39 for a GUID in braces, of which 38 are kept.
  return FromWide({text, static_cast<size_t>(length > 0 ? length - 1 : 0)});
}

void ClearErrorInfo() noexcept { SetErrorInfo(0, nullptr); }

EOleError CallError(HRESULT code) {
  ComPtr<IErrorInfo> info;
  // Fetching also clears the thread's error object, so a description is used once. S_FALSE means
  // there is none, and SUCCEEDED would let it through.
  if (GetErrorInfo(0, info.Put()) == S_OK && info) {
    UniqueBstr description;
    if (SUCCEEDED(info->GetDescription(description.Put()))) {
      std::u16string text = TrimErrorText(FromWide(description.View()));
      if (!text.empty()) return EOleError(std::move(text), code);
    }
  }
  return EOleError(OleErrorText(code), code);
}

}  // namespace quillmere
