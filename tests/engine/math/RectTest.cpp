/*
 * Checks the rectangle's edge rules and its conversions between corner, size and centre. A
 * rectangle is stored by its corner and size and covers a half-open area, so neighbours that share
 * an edge neither overlap nor both claim a point on it.
 */
#include <gtest/gtest.h>

#include "engine/math/Rect.hpp"

namespace engine {
namespace {

TEST(RectTest, ContainsIncludesLeftAndTopEdgesOnly) {
  const Rect r(10, 20, 100, 50);  // x 10..110, y 20..70
  // The point (110, 45) is outside r but would be inside a rectangle starting at x = 110.
  const struct {
    Vector2 p;
    bool inside;
  } cases[] = {
      {{10, 20}, true},     {{109.99f, 69.99f}, true}, {{60, 45}, true},     {{110, 45}, false},
      {{60, 70}, false},    {{110, 70}, false},        {{9.99f, 45}, false}, {{60, 19.99f}, false},
      {{10, 69.99f}, true}, {{109.99f, 20}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
  }
  EXPECT_FALSE(Rect(5, 5, 0, 0).Contains({5, 5}));  // an empty rectangle holds nothing
}

TEST(RectTest, OverlapsNeedsSharedInteriorNotJustAnEdge) {
  const Rect r(0, 0, 10, 10);
  const struct {
    Rect other;
    bool overlaps;
  } cases[] = {
      {{5, 5, 10, 10}, true},       {{10, 0, 5, 5}, false}, {{0, 10, 5, 5}, false},
      {{-5, -5, 5.1f, 5.1f}, true}, {{2, 2, 1, 1}, true},   {{-1, -1, 20, 20}, true},
      {{20, 20, 1, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
    // Overlap must not depend on which rectangle asks.
    EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
  }
}

TEST(RectTest, MinMaxAndCentre) {
  const Rect r = Rect::MinMaxRect(10, 20, 30, 60);
  // The corners (10, 20) and (30, 60) become width 20 and height 40.
  EXPECT_EQ(r, Rect(10, 20, 20, 40));
  EXPECT_EQ(r.xMax(), 30.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_TRUE(r.center() == Vector2(20, 40));
  Rect moved = r;
  moved.SetCenter({0, 0});
  // Only the corner moves: 0 - 20 / 2 = -10 and 0 - 40 / 2 = -20, with the size kept.
  EXPECT_EQ(moved, Rect(-10, -20, 20, 40));
}

}  // namespace
}  // namespace engine
