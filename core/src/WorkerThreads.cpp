// The worker plan. The benchmark builds may set the counts and the start rule
// (QUILLMERE_LISTING_THREADS, QUILLMERE_READING_THREADS, QUILLMERE_START_AT_ONCE) to measure others.
#include "WorkerThreads.h"

#include "Processors.h"

namespace quillmere {
namespace {

#ifdef QUILLMERE_LISTING_THREADS
constexpr size_t kListingThreads = QUILLMERE_LISTING_THREADS;
#else
constexpr size_t kListingThreads = 16;
#endif
#ifdef QUILLMERE_READING_THREADS
constexpr size_t kReadingThreads = QUILLMERE_READING_THREADS;
#else
constexpr size_t kReadingThreads = 16;
#endif
constexpr unsigned kCoresToStartAtOnce = 4;

}  // namespace

WorkerPlan PlanWorkers([[maybe_unused]] unsigned cores) {
#ifdef QUILLMERE_ONE_THREAD
  return {0, 0, kSlowFileOperation};
#else
#ifdef QUILLMERE_START_AT_ONCE
  const bool atOnce = QUILLMERE_START_AT_ONCE;
#else
  const bool atOnce = cores >= kCoresToStartAtOnce;
#endif
  return {kListingThreads, kReadingThreads, atOnce ? WaitGauge::Clock::duration::zero() : kSlowFileOperation};
#endif
}

WorkerPlan PlanWorkersHere() { return PlanWorkers(ProcessorsAvailable()); }

}  // namespace quillmere
