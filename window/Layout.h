// Geometry of the main window: designed 96-dpi rectangles scaled to the screen's density, and the
// anchor rule that places a control when the window's client area differs from the designed one.
#pragma once

#include <windows.h>

namespace quillmere {

constexpr int kDesignDpi = 96;

inline int Scale(int value, int dpi) noexcept { return MulDiv(value, dpi, kDesignDpi); }
RECT Scale(const RECT& bounds, int dpi) noexcept;

// Where a control goes in a client area of clientSize when it was designed at designBounds in a
// client area of designSize (both already scaled). Anchored to both opposite edges, the control
// stretches with the window; to the right or bottom edge only, it moves with that edge; otherwise it
// stays where it was designed. Sizes never go below zero.
RECT Anchored(const RECT& designBounds, SIZE designSize, SIZE clientSize, unsigned anchors) noexcept;

}  // namespace quillmere
