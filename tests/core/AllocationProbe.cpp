// The replaced global allocation functions: malloc and free, counted, but for one failure on request.
// Every form is replaced, so that no allocation of one pairs with a release of another (the
// sanitizers tell such pairs apart).
#include "AllocationProbe.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#ifdef _WIN32
#include <malloc.h>
#define UsableSize _msize
#else
#include <malloc.h>
#define UsableSize malloc_usable_size
#endif

namespace {

thread_local bool failNext = false;
thread_local size_t failNextOfAtLeast = 0;  // 0: none
// Counts only while failEvery is set, and carries on from one FailingOtherThreads to the next.
// With every = 3 and a count starting at 0, a thread's 3rd and 6th allocations fail.
thread_local unsigned allocations = 0;
std::atomic<unsigned> failEvery{0};
std::atomic<std::thread::id> exempt;
std::atomic<size_t> held{0}, peak{0};
std::atomic<size_t> failedOnOthers{0};

void* Allocate(std::size_t size) {
  if (failNext) {
    failNext = false;
    throw std::bad_alloc();
  }
  if (failNextOfAtLeast > 0 && size >= failNextOfAtLeast) {
    failNextOfAtLeast = 0;
    throw std::bad_alloc();
  }
  if (const unsigned every = failEvery.load(std::memory_order_relaxed);
      every > 0 && ++allocations % every == 0 && std::this_thread::get_id() != exempt.load()) {
    ++failedOnOthers;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which the next line would take for exhausted memory.
  void* memory = std::malloc(size ? size : 1);
  if (!memory) throw std::bad_alloc();
  // The block's usable size is counted, not the size asked for, because Release gets only the
  // pointer and must subtract the same amount.
  const size_t now = held += UsableSize(memory);
  size_t most = peak;
  // A failed exchange reloads most, so the loop ends once this thread's figure is stored or
  // another thread has stored one at least as high.
  while (now > most && !peak.compare_exchange_weak(most, now)) {
  }
  return memory;
}

void* AllocateOrNull(std::size_t size) noexcept {
  // Goes through Allocate so that requested failures reach the nothrow forms too, as null.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Release(void* memory) noexcept {
  if (!memory) return;
  // The size has to be read before the block is freed.
  held -= UsableSize(memory);
  std::free(memory);
}

}  // namespace

namespace quillmere {

void FailNextAllocationOnThisThread() { failNext = true; }

void FailNextAllocationOfAtLeast(size_t bytes) { failNextOfAtLeast = bytes; }

FailingOtherThreads::FailingOtherThreads(unsigned every) {
  exempt = std::this_thread::get_id();
  failedOnOthers = 0;
  // Stored last, since a nonzero value is what arms the failures.
  failEvery = every;
}

size_t FailingOtherThreads::Failed() const { return failedOnOthers; }

FailingOtherThreads::~FailingOtherThreads() { failEvery = 0; }

// Restarts the shared peak from what is held now, so measurements must not overlap. With 1000
// bytes held and a later peak of 5000, Bytes gives 4000.
AllocationPeak::AllocationPeak() : start_(held) { peak = start_; }

size_t AllocationPeak::Bytes() const { return peak - std::min<size_t>(start_, peak); }

}  // namespace quillmere

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Release(memory); }
