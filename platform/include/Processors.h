// How many processors this process may run on: its affinity, not the machine's count, so that a
// process confined to one core (taskset, a job object, a container's CPU set) is told one.
#pragma once

#include <cstddef>

namespace quillmere {

// At least 1.
size_t ProcessorsAvailable();

}  // namespace quillmere
