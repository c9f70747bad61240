// Makes allocations fail as they fail when the memory is exhausted: the core's tests replace the
// global operator new, so that one thread's next allocation, wherever it is made, throws
// std::bad_alloc.
#pragma once

namespace quillmere::testing {

// The calling thread's next allocation through operator new throws std::bad_alloc; later ones work.
void FailNextAllocationOnThisThread();

}  // namespace quillmere::testing
