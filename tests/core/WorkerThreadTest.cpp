// A worker thread runs its body on a small stack, and its owner's end waits for the body's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#include "WorkerThread.h"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace quillmere {
namespace {

TEST(WorkerThreadTest, RunsItsBodyOnASmallStackAndIsJoinedAtItsEnd) {
  std::atomic<bool> ended = false;
  size_t stackBytes = 0;
  {
    const WorkerThread thread([&] {
#ifndef _WIN32
      pthread_attr_t attributes;
      if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stackBytes);
        pthread_attr_destroy(&attributes);
      }
#endif
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ended = true;
    });
  }
  EXPECT_TRUE(ended);
#ifndef _WIN32
  // 256 KB; the sanitizers' builds take 2 MB. The system's default is 8 MB.
  EXPECT_GT(stackBytes, 0u);
  EXPECT_LE(stackBytes, size_t{2} << 20);
#endif
}

}  // namespace
}  // namespace quillmere
