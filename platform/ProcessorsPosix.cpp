// Processors on POSIX systems: the scheduler's affinity set where the system has one.
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

#include "Processors.h"

namespace quillmere {

size_t ProcessorsAvailable() {
#ifdef __linux__
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<size_t>(CPU_COUNT(&set));
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<size_t>(online) : 1;
}

}  // namespace quillmere
