// The one message loop of the Windows tests.
#include "MessagePump.h"

#include <algorithm>

namespace quillmere {

void PumpPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PumpFor(DWORD milliseconds) {
  // Never true, so only the deadline ends the loop.
  PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds) {
  const ULONGLONG end = GetTickCount64() + timeoutMilliseconds;
  for (;;) {
    // Pumped before the check, so even a zero timeout runs pending messages once.
    PumpPending();
    if (condition()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // Wakes on new input or after at most 20 ms, so a condition that changes without a message is
    // still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 20)),
                              QS_ALLINPUT);
  }
}

}  // namespace quillmere
