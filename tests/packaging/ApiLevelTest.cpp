// The programs are built against the API of Windows Vista, the oldest system that their manifest
// declares: the headers then declare no function of a later Windows, so none is called unnoticed
// and a newer one can only be reached through a check at run time.
#include <windows.h>
// The test framework after windows.h, whose declarations it may use.
#include <gtest/gtest.h>

#include <type_traits>

// Takes a call to QueryUnbiasedInterruptTime, a function of Windows 7, only while the headers
// declare none: their declaration would match the call better.
struct NotDeclared {};
NotDeclared QueryUnbiasedInterruptTime(...);

namespace {

TEST(ApiLevel, TheHeadersDeclareNoFunctionOfWindows7) {
  using Called = decltype(QueryUnbiasedInterruptTime(static_cast<PULONGLONG>(nullptr)));
  EXPECT_TRUE((std::is_same_v<Called, NotDeclared>));
}

}  // namespace
