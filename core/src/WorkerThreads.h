// How many threads list folders and read files ahead of the search, and when they start. Private to
// the core. The counts are for waiting on a cold disk or a file share, which answers many requests at
// once. Where the process has two processors or more, the threads start at once: from a warm cache
// they then share the listing and reading among the processors. On one processor they only take
// turns with the search, so there none is even made until the search's own listings or reads wait
// for the device (WaitGauge.h). Three times as many join once the operations wait (48 to the 16
// listing threads, 24 to the 8 reading ones): a file share answering in a millisecond keeps more
// requests in flight, while from a warm cache more threads only contend. Each is a WorkerThread
// (a small stack, no malloc arena of its own). BENCHMARKS.md, "Thread counts", has the
// measurements.
#pragma once

#include <cstddef>

#include "WaitGauge.h"

namespace quillmere {

struct WorkerPlan {
  size_t listingThreads;
  size_t readingThreads;
  WaitGauge::Clock::duration slow;  // what counts as waiting; zero: the threads start at once
  // Joining the listing and reading threads once their operations wait for the device.
  size_t moreListingThreads;
  size_t moreReadingThreads;
};

// The plan of the search. The build without worker threads (QUILLMERE_ONE_THREAD) has none.
WorkerPlan PlanWorkersHere();

}  // namespace quillmere
