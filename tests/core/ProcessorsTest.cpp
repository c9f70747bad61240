// The processors the process may run on: its affinity, so that a search confined to one processor
// plans for one (its threads then start only once operations wait).
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "Processors.h"

namespace quillmere {
namespace {

#ifdef _WIN32
// Confines the process to its first allowed processor while it lives.
class ConfinedToOneProcessor {
 public:
  ConfinedToOneProcessor() {
    DWORD_PTR system = 0;
    EXPECT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &before_, &system));
    EXPECT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), before_ & (~before_ + 1)));
  }
  ~ConfinedToOneProcessor() { ::SetProcessAffinityMask(::GetCurrentProcess(), before_); }

 private:
  DWORD_PTR before_ = 0;
};
#else
// Confines the calling thread, which the affinity of "the process" is read from, to its first
// allowed processor while it lives.
class ConfinedToOneProcessor {
 public:
  ConfinedToOneProcessor() {
    EXPECT_EQ(::sched_getaffinity(0, sizeof before_, &before_), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    EXPECT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  }
  ~ConfinedToOneProcessor() { ::sched_setaffinity(0, sizeof before_, &before_); }

 private:
  cpu_set_t before_;
};
#endif

TEST(ProcessorsTest, AProcessConfinedToOneProcessorIsToldOne) {
  const size_t unconfined = ProcessorsAvailable();
  EXPECT_GE(unconfined, 1u);
  {
    ConfinedToOneProcessor confined;
    EXPECT_EQ(ProcessorsAvailable(), 1u);
  }
  EXPECT_EQ(ProcessorsAvailable(), unconfined);
}

}  // namespace
}  // namespace quillmere
