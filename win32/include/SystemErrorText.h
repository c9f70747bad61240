// The system's description of an error code, as the messages quote it: without the full stops and
// line breaks that end the system's texts.
#pragma once

#include <windows.h>

#include <string>

#include "Errors.h"
#include "UniqueAny.h"

namespace quillmere {

// The description of a Win32 error or an HRESULT, trimmed; empty when the system has none.
inline std::u16string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const UniqueLocal owned(buffer);
  if (length == 0 || !buffer) return {};
  return TrimErrorText({reinterpret_cast<const char16_t*>(buffer), length});
}

}  // namespace quillmere
