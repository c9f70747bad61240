// How many threads list folders and read files ahead of the search, and when they start. Private to
// the core. The counts are for waiting on a cold disk or a file share, which answers many requests at
// once, not for the processor; the threads start only once the search's own listings or reads wait
// for the device (WaitGauge.h): from a warm cache handing each listing and file to another thread and
// back costs more than it saves, on two cores and on eight alike (BENCHMARKS.md, "Thread counts").
#pragma once

#include <cstddef>

#include "WaitGauge.h"

namespace quillmere {

struct WorkerPlan {
  size_t listingThreads;
  size_t readingThreads;
  WaitGauge::Clock::duration slow;  // what counts as waiting; zero: the threads start at once
};

// The plan of the search. The build without worker threads (QUILLMERE_ONE_THREAD) has none.
WorkerPlan PlanWorkersHere();

}  // namespace quillmere
