// The running program's path, however long: the buffer grows until the path fits.
#include "ExecutablePath.h"

#include <windows.h>

#include "WideText.h"

namespace quillmere {

std::u16string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return FromWide(std::wstring_view(path).substr(0, length));
    path.resize(path.size() * 2);
  }
}

}  // namespace quillmere
