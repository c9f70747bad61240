// /RegServer and /UnregServer: the COM registration of the stand-in in the machine's classes (the
// Wine prefix allows it), as a local server for clients of both bitnesses, whichever bitness the
// server itself has. Both registry views, the 64-bit one and the 32-bit one, get the class with its
// local server, the type library (resource 1 of the executable for 32-bit clients, resource 2 for
// 64-bit ones) and its interfaces, marshalled by the system's type library marshaller. So the last
// stand-in registered serves every client, and unregistering removes all of it from both views.
#pragma once

#include <windows.h>

#include <string>

namespace quillmere::standin {

HRESULT RegisterServer(const std::wstring& executable);
HRESULT UnregisterServer();

}  // namespace quillmere::standin
