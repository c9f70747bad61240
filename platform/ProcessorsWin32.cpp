// Processors on Windows: the process's affinity mask within its processor group.
#include <windows.h>

#include <bit>

#include "Processors.h"

namespace quillmere {

size_t ProcessorsAvailable() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<size_t>(std::popcount(static_cast<unsigned long long>(process)));
  return 1;
}

}  // namespace quillmere
