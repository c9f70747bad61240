// How many processors this process may run on: those of its affinity mask (a container's or
// taskset's set of cores), which may be fewer than the machine has.
#pragma once

namespace quillmere {

// At least 1.
unsigned ProcessorsAvailable();

}  // namespace quillmere
