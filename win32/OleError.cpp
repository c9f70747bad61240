// The OLE error and the texts it is made of.
#include "OleError.h"

#include <oleauto.h>

#include <cwchar>

#include "ComPtr.h"
#include "UniqueAny.h"
#include "WideText.h"

namespace quillmere {

// A failed COM call becomes an exception here: CallError prefers the description left in the
// thread's error object, and when that is absent or trims to nothing, OleErrorText supplies the
// system's text or else the code in hex.
EOleError::EOleError(std::u16string message, HRESULT errorCode)
    : Exception(std::move(message)), errorCode_(errorCode) {}

std::u16string OleErrorText(HRESULT code) {
  std::u16string text = SystemErrorText(static_cast<DWORD>(code));
  if (!text.empty()) return text;
  wchar_t fallback[32];
  std::swprintf(fallback, std::size(fallback), L"OLE-Fehler %.8x", static_cast<unsigned>(code));
  return FromWide(fallback);
}

std::u16string GuidText(const GUID& guid) {
  wchar_t text[40];
  const int length = StringFromGUID2(guid, text, static_cast<int>(std::size(text)));
  // The returned count includes the terminating null, so a GUID's 39 gives 38 characters; 0, the
  // failure result, gives an empty text.
  return FromWide({text, static_cast<size_t>(length > 0 ? length - 1 : 0)});
}

void ClearErrorInfo() noexcept { SetErrorInfo(0, nullptr); }

EOleError CallError(HRESULT code) {
  ComPtr<IErrorInfo> info;
  // Fetching the error object also clears it from the thread.
  if (GetErrorInfo(0, info.Put()) == S_OK && info) {
    UniqueBstr description;
    if (SUCCEEDED(info->GetDescription(description.Put()))) {
      std::u16string text = TrimErrorText(FromWide(BstrText(description.Get())));
      if (!text.empty()) return EOleError(std::move(text), code);
    }
  }
  return EOleError(OleErrorText(code), code);
}

}  // namespace quillmere
