// How many threads list folders, and read and match files, ahead of the search, and when they start.
// Private to the core. Where the process has two processors or more, 8 threads start at once: from a
// warm cache they share the listing and reading among the processors, and more would only contend
// for the kernel and hold malloc arenas of their own. On one processor they only take turns with the
// search, so there none is even made until the search's own listings wait for the device
// (WaitGauge.h). Once the listings wait for a cold disk's seeks, 24 more join, for more requests in
// flight; once they wait a millisecond (a file share), 32 more (8 and 16 in a 32-bit process). Each is a
// WorkerThread (a small stack, no malloc arena of its own under a limit on address space).
// BENCHMARKS.md, "Thread counts", has the measurements.
#pragma once

#include <cstddef>

#include "JoiningThreads.h"
#include "WaitGauge.h"

namespace quillmere {

struct WorkerPlan {
  size_t listingThreads;
  WaitGauge::Clock::duration slow;  // what counts as waiting; zero: the threads start at once
  JoiningPlan joining;              // the threads that join them once the listings wait
};

// The plan of the search. The build without worker threads (QUILLMERE_ONE_THREAD) has none.
WorkerPlan PlanWorkersHere();

}  // namespace quillmere
