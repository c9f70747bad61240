// The calling thread's membership in a single-threaded COM apartment.
#include "ComApartment.h"

#include <windows.h>
#include <objbase.h>

#include "OleError.h"

namespace quillmere {

ComApartment::ComApartment() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) throw EOleError(OleErrorText(result), result);
}

ComApartment::~ComApartment() { CoUninitialize(); }

}  // namespace quillmere
