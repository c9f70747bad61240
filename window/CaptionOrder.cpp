// The result list's caption order.
#include "CaptionOrder.h"

#include <windows.h>

namespace quillmere {

int CompareCaptions(const char16_t* a, const char16_t* b) noexcept {
  return lstrcmpW(reinterpret_cast<const wchar_t*>(a), reinterpret_cast<const wchar_t*>(b));
}

}  // namespace quillmere
