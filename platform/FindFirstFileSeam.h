// Lets a test stand in for FindFirstFileExW, to act as a system that lacks some of its options.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace quillmere {

using FindFirstFileExFunction = HANDLE(WINAPI*)(LPCWSTR, FINDEX_INFO_LEVELS, LPVOID, FINDEX_SEARCH_OPS,
                                                LPVOID, DWORD);

// Listings call function from now on (nullptr: the system's again) and forget what they learnt about
// the system's options.
void SetFindFirstFileExForTesting(FindFirstFileExFunction function);

}  // namespace quillmere

#endif
