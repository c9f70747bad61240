// Runs the test thread's window messages, as a window's own loop would, for tests that wait on
// windows, COM's calls and the link's events arriving on this thread.
#pragma once

#include <windows.h>

#include <functional>

namespace quillmere {

// Every message pending now; never waits.
void PumpPending();
// Runs the messages for a while, or until the condition holds; returns the condition. The default
// bound only ends a wait for a state that never comes: a loaded machine may take long to get there.
void PumpFor(DWORD milliseconds);
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds = 120000);

}  // namespace quillmere
