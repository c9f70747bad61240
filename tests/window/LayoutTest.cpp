// Scaling to the screen's density and the anchor rule.
#include <gtest/gtest.h>

#include "FormDescription.h"
#include "Layout.h"

namespace quillmere {
namespace {

// RECT has no equality of its own, and gtest's EXPECT_EQ would not find one declared in this
// namespace, so the tests compare inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Layout, ScalesPositionAndSizeWithTheDensity) {
  EXPECT_TRUE(Scale(RECT{24, 104, 740, 347}, 96) == (RECT{24, 104, 740, 347}));
  EXPECT_TRUE(Scale(RECT{24, 104, 740, 347}, 144) == (RECT{36, 156, 1110, 521}));
  // Position and size are rounded separately: the top 57 becomes 71 and the height 41 becomes 51,
  // so the bottom is 122, where scaling 98 directly gives 122.5.
  EXPECT_TRUE(Scale(RECT{335, 57, 440, 98}, 120) == (RECT{419, 71, 550, 122}));
}

TEST(Layout, AnchorsKeepTheDistancesToTheirEdges) {
  const SIZE design{765, 415};
  const RECT list{24, 104, 740, 347};
  const RECT open{548, 366, 740, 407};
  const RECT search{335, 57, 440, 98};
  const unsigned all = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;
  const struct {
    RECT bounds;
    unsigned anchors;
    SIZE client;
    RECT expected;
  } cases[] = {
      {list, all, {725, 385}, {24, 104, 700, 317}},
      {list, all, {900, 500}, {24, 104, 875, 432}},
      {open, kAnchorRight | kAnchorBottom, {725, 385}, {508, 336, 700, 377}},
      {search, kAnchorLeft | kAnchorTop, {300, 200}, search},
      {list, all, {100, 50}, {24, 104, 75, 104}},  // never a negative size
  };
  // A client of 725 by 385 is 40 narrower and 30 lower than the design, so the list's right edge
  // goes from 740 to 700. At height 50 its bottom would be -18 and is held at the top, 104.
  for (const auto& c : cases) {
    const RECT placed = Anchored(c.bounds, design, c.client, c.anchors);
    EXPECT_TRUE(placed == c.expected)
        << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
  }
}

}  // namespace
}  // namespace quillmere
