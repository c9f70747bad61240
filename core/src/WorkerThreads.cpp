// The worker plan. Benchmark builds may set the count and the start rule (QUILLMERE_LISTING_THREADS;
// QUILLMERE_START_AT_ONCE true or false whatever the processors) to measure others.
#include "WorkerThreads.h"

#include "Processors.h"

namespace quillmere {
namespace {

#ifdef QUILLMERE_LISTING_THREADS
constexpr size_t kListingThreads = QUILLMERE_LISTING_THREADS;
#else
constexpr size_t kListingThreads = 8;
#endif
// Joining once the listings wait for a cold disk, then for a device far away: 64 threads in all. A
// 32-bit process has 2 GB, which large files need, and every thread's stack reserves some of it
// (256 KB, WorkerThread.h): there 32.
constexpr bool kWideAddressSpace = sizeof(void*) >= 8;
constexpr size_t kThreadsForColdDisks = kWideAddressSpace ? 24 : 8;
constexpr size_t kThreadsForFarDevices = kWideAddressSpace ? 32 : 16;

#ifndef QUILLMERE_ONE_THREAD
bool StartAtOnce() {
#ifdef QUILLMERE_START_AT_ONCE
  return QUILLMERE_START_AT_ONCE;
#else
  return ProcessorsAvailable() >= 2;
#endif
}
#endif

}  // namespace

WorkerPlan PlanWorkersHere() {
#ifdef QUILLMERE_ONE_THREAD
  return {0, kSlowFileOperation, {}};
#else
  return {kListingThreads,
          StartAtOnce() ? WaitGauge::Clock::duration::zero() : kSlowFileOperation,
          {kThreadsForColdDisks, kThreadsForFarDevices}};
#endif
}

}  // namespace quillmere
