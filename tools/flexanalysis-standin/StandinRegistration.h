// /RegServer and /UnregServer: the COM registration of the stand-in in the machine's classes (the
// Wine prefix allows it): the class with its local server, and the type library embedded in the
// executable, which also registers its interfaces for marshalling. Unregistering removes all of it
// from both registry views, the 64-bit one and the 32-bit one that RegisterTypeLib also writes.
#pragma once

#include <windows.h>

#include <string>

namespace quillmere::standin {

HRESULT RegisterServer(const std::wstring& executable);
HRESULT UnregisterServer();

}  // namespace quillmere::standin
