// Scaling and anchoring of control rectangles.
#include "Layout.h"

#include <algorithm>

#include "FormDescription.h"

namespace quillmere {
namespace {

// One axis: [start, end) designed in a length of designLength, placed in a length of length.
void AnchorAxis(LONG& start, LONG& end, LONG designLength, LONG length, bool nearAnchor, bool farAnchor) {
  const LONG growth = length - designLength;
  if (farAnchor && nearAnchor) {
    end = std::max(start, end + growth);
  } else if (farAnchor) {
    start += growth;
    end += growth;
  }
}

}  // namespace

RECT Scale(const RECT& bounds, int dpi) noexcept {
  const int left = Scale(bounds.left, dpi);
  const int top = Scale(bounds.top, dpi);
  return {left, top, left + Scale(bounds.right - bounds.left, dpi),
          top + Scale(bounds.bottom - bounds.top, dpi)};
}

RECT Anchored(const RECT& designBounds, SIZE designSize, SIZE clientSize, unsigned anchors) noexcept {
  RECT bounds = designBounds;
  AnchorAxis(bounds.left, bounds.right, designSize.cx, clientSize.cx, anchors & kAnchorLeft,
             anchors & kAnchorRight);
  AnchorAxis(bounds.top, bounds.bottom, designSize.cy, clientSize.cy, anchors & kAnchorTop,
             anchors & kAnchorBottom);
  return bounds;
}

}  // namespace quillmere
