// The stand-in's call log.
#include "StandinLog.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "UniqueAny.h"
#include "Utf.h"
#include "WideText.h"

namespace quillmere::standin {

// Appends one line per reported call to the file named by an environment variable, and does
// nothing when there is none or it cannot be opened, so logging never fails its caller.
void LogCall(std::wstring_view name, std::wstring_view argument) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableW(L"QUILLMERE_STANDIN_LOG", path, std::size(path));
  // For a value that does not fit, the returned length is the size needed, hence the upper check.
  if (length == 0 || length >= std::size(path)) return;
  // With append access alone, each write lands at the file's current end.
  const UniqueKernelHandle file(CreateFileW(path, FILE_APPEND_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string line = ToUtf8(FromWide(name)) + '\t' + ToUtf8(FromWide(argument)) + '\n';
  DWORD written = 0;
  WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::wstring HresultText(long code) {
  wchar_t text[16];
  std::swprintf(text, std::size(text), L"0x%08X", static_cast<unsigned long>(code));
  return text;
}

}  // namespace quillmere::standin
