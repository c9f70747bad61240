// When the gauge tells that the file operations wait for their device.
#include <gtest/gtest.h>

#include <chrono>

#include "WaitGauge.h"

namespace quillmere {
namespace {

TEST(WaitGaugeTest, TellsWaitingOnceHalfOfTheLastSixteenOperationsWereSlow) {
  struct Case {
    const char* operations;  // s: slower than the gauge's bound, f: faster
    int waitingFrom;         // the operation, counted from 1, after which the gauge tells waiting; 0: never
  };
  const Case cases[] = {
      {"ssssssss", 8},
      {"sssssssfffffffffffffffff", 0},  // seven slow ones are not enough
      {"sfsfsfsfsfsfsfs", 15},          // eight within sixteen
      {"sffsffsffsffsffsffsffs", 0},    // eight, but never more than six within sixteen
      {"ffffffffffffffffffffssssssss", 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operations);
    WaitGauge gauge(std::chrono::microseconds(50));
    EXPECT_FALSE(gauge.Waiting());
    int waitingFrom = 0;
    for (int i = 0; c.operations[i]; ++i) {
      const bool started = gauge.Record(c.operations[i] == 's' ? std::chrono::microseconds(51)
                                                               : std::chrono::microseconds(50));
      EXPECT_EQ(started, gauge.Waiting() && waitingFrom == 0);
      if (started) waitingFrom = i + 1;
    }
    EXPECT_EQ(waitingFrom, c.waitingFrom);
    EXPECT_EQ(gauge.Waiting(), c.waitingFrom != 0);
  }
  EXPECT_TRUE(WaitGauge(WaitGauge::Clock::duration::zero()).Waiting());
}

}  // namespace
}  // namespace quillmere
