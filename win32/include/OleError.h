// The OLE error: a failed COM call turned into the program's one kind of failure, an exception with
// one message, which also keeps the call's HRESULT for callers that must tell failures apart.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Errors.h"
#include "SystemErrorText.h"

namespace quillmere {

class EOleError : public Exception {
 public:
  EOleError(std::u16string message, HRESULT errorCode);

  HRESULT ErrorCode() const noexcept { return errorCode_; }

 private:
  HRESULT errorCode_;
};

// The system's description of the code, trimmed, else "OLE-Fehler %.8x" with the code.
std::u16string OleErrorText(HRESULT code);

// The identifier in its registry form, in braces.
std::u16string GuidText(const GUID& guid);

// Clears the thread's error information, so that what a call leaves there was set by that call.
void ClearErrorInfo() noexcept;

// The failure of a call that returned a negative HRESULT: the error description that the server
// set on this thread, else OleErrorText of the code, each trimmed.
EOleError CallError(HRESULT code);

}  // namespace quillmere
