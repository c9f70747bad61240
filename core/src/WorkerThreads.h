// How many threads list folders and read files ahead of the search, and when they start. Private to
// the core. The counts are for waiting on a cold disk or a file share, which answers many requests at
// once, not for the processor (BENCHMARKS.md, "Thread counts"). When they start depends on the
// machine: with four cores or more the threads pay from the first listing, even in a warm cache,
// since they then list and read beside the search's own work; on fewer cores handing work to another
// thread and back costs more than a warm listing or read, so there they start only once the search's
// own operations wait for the device (WaitGauge.h).
#pragma once

#include <cstddef>

#include "WaitGauge.h"

namespace quillmere {

struct WorkerPlan {
  size_t listingThreads;
  size_t readingThreads;
  WaitGauge::Clock::duration slow;  // what counts as waiting; zero: the threads start at once
};

// The plan for a machine with that many cores (0: unknown). The build without worker threads
// (QUILLMERE_ONE_THREAD) has none.
WorkerPlan PlanWorkers(unsigned cores);
// The plan for this machine.
WorkerPlan PlanWorkersHere();

}  // namespace quillmere
