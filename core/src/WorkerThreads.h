// How many threads list folders, and read and match files, ahead of the search, and when they start.
// Private to the core. The count is for waiting on a cold disk or a file share, which answers many
// requests at once. Where the process has two processors or more, the threads start at once: from a
// warm cache they then share the listing and reading among the processors. On one processor they
// only take turns with the search, so there none is even made until the search's own listings wait
// for the device (WaitGauge.h). Three times as many join once the listings wait (48 to the 16 on a
// 64-bit system): a file share answering in a millisecond keeps more requests in flight, while from a
// warm cache more threads only contend. Each is a WorkerThread (a small stack, no malloc arena of its
// own under a limit on address space). BENCHMARKS.md, "Thread counts", has the measurements.
#pragma once

#include <cstddef>

#include "WaitGauge.h"

namespace quillmere {

struct WorkerPlan {
  size_t listingThreads;
  WaitGauge::Clock::duration slow;  // what counts as waiting; zero: the threads start at once
  size_t moreListingThreads;        // joining once the listings wait for the device
};

// The plan of the search. The build without worker threads (QUILLMERE_ONE_THREAD) has none.
WorkerPlan PlanWorkersHere();

}  // namespace quillmere
