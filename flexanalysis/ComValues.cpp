// Owners of the automation values that need freeing.
#include "ComValues.h"

#include <new>

namespace quillmere {

UniqueBstr::UniqueBstr(std::wstring_view text)
    : bstr_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (!bstr_) throw std::bad_alloc();
}

}  // namespace quillmere
