#pragma once
// A small RGBA painter for the content generators: shapes are signed distance functions drawn
// with one pixel of anti-aliasing and "over" blending. Rows are top-down, as image files store
// them; coordinates are pixels with (0, 0) at the top-left corner.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
inline Rgba Shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba WithAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

/// Distance of (px, py) to a segment, for strokes and glyphs.
inline float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t =
      len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  const float qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

/// Signed distance to a box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
inline float RoundedBoxDistance(float px, float py, float cx, float cy, float hx, float hy,
                                float r) {
  const float qx = std::abs(px - cx) - hx + r, qy = std::abs(py - cy) - hy + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

class Canvas {
 public:
  // Starts fully transparent: art draws only what it paints.
  Canvas(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

  int width() const { return width_; }
  int height() const { return height_; }

  /// Blends `color` with coverage `alpha` (0..1) over the pixel.
  void Blend(int x, int y, const Rgba& color, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(color.a * alpha, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (color.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (color.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (color.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }

  /// Fills where `sdf(x, y)` < 0, coloured by `paint(x, y)`.
  void Shape(const std::function<float(float, float)>& sdf,
             const std::function<Rgba(float, float)>& paint) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float coverage = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
        if (coverage > 0) Blend(x, y, paint(px, py), coverage);
      }
    }
  }
  void Shape(const std::function<float(float, float)>& sdf, const Rgba& color) {
    Shape(sdf, [color](float, float) { return color; });
  }

  void Circle(float cx, float cy, float radius, const Rgba& color) {
    Shape([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, color);
  }
  void Ring(float cx, float cy, float radius, float thickness, const Rgba& color) {
    Shape([=](float x,
              float y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - thickness / 2; },
          color);
  }
  void Line(float ax, float ay, float bx, float by, float thickness, const Rgba& color) {
    Shape([=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - thickness / 2; },
          color);
  }
  /// A convex polygon, corners in either winding order.
  void Polygon(const std::vector<std::pair<float, float>>& corners, const Rgba& color) {
    float area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const auto& [ax, ay] = corners[i];
      const auto& [bx, by] = corners[(i + 1) % corners.size()];
      area += ax * by - bx * ay;
    }
    const float sign = area >= 0 ? 1.0f : -1.0f;
    Shape(
        [&, sign](float x, float y) {
          float d = -1e9f;
          for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto& [ax, ay] = corners[i];
            const auto& [bx, by] = corners[(i + 1) % corners.size()];
            const float ex = bx - ax, ey = by - ay;
            const float len = std::max(std::hypot(ex, ey), 1e-6f);
            d = std::max(d, sign * ((x - ax) * ey - (y - ay) * ex) / len);
          }
          return d;
        },
        color);
  }
  /// Vertical gradient fill of a rounded box (x, y, w, h).
  void RoundedBox(float x, float y, float w, float h, float radius, const Rgba& top,
                  const Rgba& bottom) {
    Shape(
        [=](float px, float py) {
          return RoundedBoxDistance(px, py, x + w / 2, y + h / 2, w / 2, h / 2, radius);
        },
        [=](float, float py) { return Mix(top, bottom, std::clamp((py - y) / h, 0.0f, 1.0f)); });
  }

  /// RGBA8, rows top-down.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    auto byte = [](float v) {
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (const Rgba& p : pixels_) {
      out.push_back(byte(p.r));
      out.push_back(byte(p.g));
      out.push_back(byte(p.b));
      out.push_back(byte(p.a));
    }
    return out;
  }

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;  // transparent black at start
};

/// Deterministic random numbers (xorshift64*), the same on every platform and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  std::uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  /// Uniform in [0, 1).
  float Unit() { return static_cast<float>((Next() >> 40) * (1.0 / 16777216.0)); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

}  // namespace tools
