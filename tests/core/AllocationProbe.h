// The core's tests replace the global operator new, to see allocations as the memory sees them: one
// thread's next allocation can be made to fail as it fails when the memory is exhausted, and the
// most memory allocated at once can be measured.
#pragma once

#include <cstddef>

namespace quillmere {

// The calling thread's next allocation through operator new throws std::bad_alloc; later ones work.
void FailNextAllocationOnThisThread();
// The calling thread's next allocation of at least that many bytes throws std::bad_alloc, as when
// the memory has room for small ones only; later ones work.
void FailNextAllocationOfAtLeast(size_t bytes);

// While it lives, one allocation through operator new in every `every` fails on each thread but the
// one that made it, as it fails when the memory is exhausted while worker threads run.
class FailingOtherThreads {
 public:
  explicit FailingOtherThreads(unsigned every);
  FailingOtherThreads(const FailingOtherThreads&) = delete;
  FailingOtherThreads& operator=(const FailingOtherThreads&) = delete;
  ~FailingOtherThreads();
  // How many allocations it has failed so far.
  size_t Failed() const;
};

// The most bytes held through operator new at once, beyond those held at its construction.
class AllocationPeak {
 public:
  AllocationPeak();
  size_t Bytes() const;

 private:
  size_t start_;
};

}  // namespace quillmere
