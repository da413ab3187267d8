// Writes the game's textures and sprites as PNG files below the given resources folder:
// interface buttons and panels, level tiles, the cup animation, firework frames, the console's
// checkboxes, control images and a few tiling surface textures. Deterministic: the same program
// writes the same bytes.

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "Canvas.hpp"

namespace fs = std::filesystem;
using tools::Canvas;
using tools::Rgba;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Colour channels are floats from 0 to 1 in the order red, green, blue, alpha. Opaque colours are
// kept here, and softer tints are made at the point of use with Shade and WithAlpha.
const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.10f, 0.10f, 0.14f, 1};
const Rgba kBlue{0.20f, 0.50f, 0.90f, 1};
const Rgba kGreen{0.25f, 0.72f, 0.30f, 1};
const Rgba kRed{0.85f, 0.22f, 0.20f, 1};
const Rgba kOrange{0.95f, 0.55f, 0.15f, 1};
const Rgba kGrey{0.50f, 0.52f, 0.56f, 1};
const Rgba kGold{0.98f, 0.78f, 0.20f, 1};

// main sets this from its argument before it calls any generator, because Save and
// ConsoleCheckboxes join their relative paths to it.
fs::path gRoot;
int gWritten = 0;

// Callback for the PNG encoder. `context` is the vector that Png passes in. Appending instead of
// assigning keeps the result whole however many pieces the encoder hands over.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  out->insert(out->end(), static_cast<unsigned char*>(data),
              static_cast<unsigned char*>(data) + size);
}

std::vector<unsigned char> Png(const Canvas& c) {
  std::vector<unsigned char> out;
  const auto bytes = c.Bytes();
  // The 4 is the number of channels and the last argument is the row stride in bytes, so the pixel
  // rows must be tightly packed: a 256 pixel wide canvas has a stride of 1024.
  stbi_write_png_to_func(AppendBytes, &out, c.width(), c.height(), 4, bytes.data(), c.width() * 4);
  return out;
}

/// Writes `c` to <root>/<path> (the path has its extension).
void Save(const Canvas& c, const std::string& path) {
  const fs::path file = gRoot / path;
  // Creates missing parent folders and does nothing when they exist, so the tool can run on an
  // empty or an already filled resources folder.
  fs::create_directories(file.parent_path());
  const auto png = Png(c);
  // Binary mode stops newline translation on Windows from corrupting the PNG, and trunc makes a
  // rerun replace the old file instead of leaving its tail behind.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A file that could not be opened also ends up here, because writing to a failed stream leaves
  // it failed. The program then ends with status 1 and the remaining textures are not made.
  if (!out) {
    std::cerr << "TextureGenerator: cannot write " << file << "\n";
    std::exit(1);
  }
  ++gWritten;
}

/// A glossy rounded button face filling the canvas (with a margin).
void ButtonFace(Canvas& c, const Rgba& base, float margin = 8) {
  // Sizes follow from the canvas and the margin. For 256 x 256 with margin 8 the face is 240 x
  // 240, the corner radius 52.8 and the border 9.6, so the inner face is 220.8 wide.
  const float w = c.width() - 2 * margin, h = c.height() - 2 * margin;
  const float r = std::min(w, h) * 0.22f;
  c.RoundedBox(margin, margin, w, h, r, Shade(base, 0.45f), Shade(base, 0.35f));  // border
  // The border is 4 % of the shorter side but at least 4 pixels, so it stays visible on small
  // canvases. The radii below shrink by the same inset, which keeps the nested corners concentric.
  const float b = std::max(4.0f, std::min(w, h) * 0.04f);
  c.RoundedBox(margin + b, margin + b, w - 2 * b, h - 2 * b, r - b, Shade(base, 1.25f),
               Shade(base, 0.8f));
  // Gloss on the upper half.
  c.RoundedBox(margin + 2 * b, margin + 2 * b, w - 4 * b, h * 0.42f, r - 2 * b,
               tools::WithAlpha(kWhite, 0.28f), tools::WithAlpha(kWhite, 0.04f));
}

// ---- glyphs, drawn in a square of side s centred at (cx, cy) -----------------------------

void PlayGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  // The offsets are fractions of s, so the sign scales with the canvas. At s = 256 centred on 128
  // it runs from x = 71.7 to its tip at x = 204.8.
  c.Polygon(
      {{cx - 0.22f * s, cy - 0.28f * s}, {cx + 0.30f * s, cy}, {cx - 0.22f * s, cy + 0.28f * s}},
      color);
}

void PauseGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  c.RoundedBox(cx - 0.22f * s, cy - 0.26f * s, 0.14f * s, 0.52f * s, 0.03f * s, color, color);
  c.RoundedBox(cx + 0.08f * s, cy - 0.26f * s, 0.14f * s, 0.52f * s, 0.03f * s, color, color);
}

void MenuGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  for (int i = -1; i <= 1; ++i)
    c.Line(cx - 0.24f * s, cy + i * 0.17f * s, cx + 0.24f * s, cy + i * 0.17f * s, 0.09f * s,
           color);
}

/// An arc from angle a0 to a1 (radians, 0 = right, clockwise on screen since y is down).
void Arc(Canvas& c, float cx, float cy, float radius, float thickness, float a0, float a1,
         const Rgba& color) {
  // The lambda returns a signed distance: negative inside the stroke, positive outside. Callers
  // must pass a0 no smaller than -pi and a1 at most one full turn above it, since the angle is
  // only ever raised, not lowered.
  c.Shape(
      [=](float x, float y) {
        // atan2 gives -pi to pi, so the angle is raised by full turns until it reaches a0. With a0
        // = 1.25 pi, a point straight above the centre starts at -0.5 pi and becomes 1.5 pi, which
        // lies inside a sweep ending at 1.75 pi.
        float a = std::atan2(y - cy, x - cx);
        while (a < a0) a += 2 * kPi;
        // Within the sweep the distance is measured to the circle line, and half the thickness is
        // taken off to give the stroke its width.
        if (a <= a1) return std::abs(std::hypot(x - cx, y - cy) - radius) - thickness / 2;
        // Outside the sweep: distance to the nearer end cap.
        const float d0 =
            std::hypot(x - (cx + radius * std::cos(a0)), y - (cy + radius * std::sin(a0)));
        const float d1 =
            std::hypot(x - (cx + radius * std::cos(a1)), y - (cy + radius * std::sin(a1)));
        // Measuring to the end points gives the stroke round caps, which reach half a thickness
        // beyond a0 and a1.
        return std::min(d0, d1) - thickness / 2;
      },
      color);
}

void RestartGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  const float r = 0.24f * s;
  // The sweep covers 1.6 pi, or 288 degrees, and leaves a gap of 72 degrees at the top for the
  // arrowhead.
  Arc(c, cx, cy, r, 0.09f * s, -0.35f * kPi, 1.25f * kPi, color);
  // This is the start point of the arc. It repeats the -0.35 pi from the call above, so both must
  // change together or the head comes loose from the stroke. The tip points left, into the gap.
  const float ex = cx + r * std::cos(-0.35f * kPi), ey = cy + r * std::sin(-0.35f * kPi);
  c.Polygon({{ex - 0.13f * s, ey - 0.05f * s},
             {ex + 0.06f * s, ey - 0.14f * s},
             {ex + 0.06f * s, ey + 0.10f * s}},
            color);
}

void CloseGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  const float d = 0.2f * s;
  c.Line(cx - d, cy - d, cx + d, cy + d, 0.11f * s, color);
  c.Line(cx - d, cy + d, cx + d, cy - d, 0.11f * s, color);
}

void ArrowGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color, bool left) {
  // k mirrors the x offsets about cx: with 1 the tip lies left of the centre, with -1 right of it.
  // The shaft ends 0.03 s inside the head, so no gap shows between them.
  const float k = left ? 1.0f : -1.0f;
  c.Line(cx + k * 0.24f * s, cy, cx - k * 0.05f * s, cy, 0.11f * s, color);
  c.Polygon({{cx - k * 0.28f * s, cy},
             {cx - k * 0.02f * s, cy - 0.22f * s},
             {cx - k * 0.02f * s, cy + 0.22f * s}},
            color);
}

void GearGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color, const Rgba& hole) {
  // Eight teeth at steps of 45 degrees. `at` turns a point given along and across the tooth into
  // canvas coordinates. The teeth start at 0.15 s, inside the 0.24 s disc drawn afterwards, so
  // they join it without a seam and stick out by 0.08 s.
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    const float ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float along, float across) {
      return std::pair<float, float>{cx + ca * along - sa * across, cy + sa * along + ca * across};
    };
    c.Polygon({at(0.15f * s, -0.05f * s), at(0.32f * s, -0.04f * s), at(0.32f * s, 0.04f * s),
               at(0.15f * s, 0.05f * s)},
              color);
  }
  c.Circle(cx, cy, 0.24f * s, color);
  // The hole is painted over the disc, not cut out of it, so the caller has to pass a colour that
  // suits the button face behind the gear.
  c.Circle(cx, cy, 0.10f * s, hole);
}

void NoteGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  c.Circle(cx - 0.10f * s, cy + 0.18f * s, 0.10f * s, color);
  c.Line(cx - 0.01f * s, cy + 0.18f * s, cx - 0.01f * s, cy - 0.26f * s, 0.06f * s, color);
  c.Line(cx - 0.01f * s, cy - 0.26f * s, cx + 0.18f * s, cy - 0.14f * s, 0.07f * s, color);
}

void SpeakerGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color, bool waves) {
  c.Polygon({{cx - 0.28f * s, cy - 0.09f * s},
             {cx - 0.14f * s, cy - 0.09f * s},
             {cx + 0.02f * s, cy - 0.24f * s},
             {cx + 0.02f * s, cy + 0.24f * s},
             {cx - 0.14f * s, cy + 0.09f * s},
             {cx - 0.28f * s, cy + 0.09f * s}},
            color);
  // The waves are two arcs around the middle of the cone's front edge, each 0.3 pi above and below
  // the horizontal. The muted icon leaves them out to make room for the slash.
  if (!waves) return;
  Arc(c, cx + 0.02f * s, cy, 0.13f * s, 0.05f * s, -0.3f * kPi, 0.3f * kPi, color);
  Arc(c, cx + 0.02f * s, cy, 0.24f * s, 0.05f * s, -0.3f * kPi, 0.3f * kPi, color);
}

void OffSlash(Canvas& c, float cx, float cy, float s) {
  // The wider dark stroke must come first: the red one on top then leaves a dark rim of 0.025 s on
  // each side, about 6 pixels at s = 256, which separates the slash from the glyph.
  c.Line(cx - 0.3f * s, cy - 0.3f * s, cx + 0.3f * s, cy + 0.3f * s, 0.12f * s, kInk);
  c.Line(cx - 0.3f * s, cy - 0.3f * s, cx + 0.3f * s, cy + 0.3f * s, 0.07f * s, kRed);
}

void LockGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color, const Rgba& hole) {
  // Since y points down, pi to 2 pi is the upper half circle. The two straight legs continue it to
  // 0.02 s below the top of the body, and the body drawn afterwards hides their ends.
  Arc(c, cx, cy - 0.06f * s, 0.14f * s, 0.07f * s, kPi, 2 * kPi, color);
  c.Line(cx - 0.14f * s, cy - 0.06f * s, cx - 0.14f * s, cy + 0.02f * s, 0.07f * s, color);
  c.Line(cx + 0.14f * s, cy - 0.06f * s, cx + 0.14f * s, cy + 0.02f * s, 0.07f * s, color);
  c.RoundedBox(cx - 0.24f * s, cy, 0.48f * s, 0.32f * s, 0.05f * s, color, Shade(color, 0.85f));
  c.Circle(cx, cy + 0.13f * s, 0.045f * s, hole);
  c.Line(cx, cy + 0.14f * s, cx, cy + 0.24f * s, 0.04f * s, hole);
}

void WifiGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  // The three arcs share a centre near the bottom with radii 0.13, 0.26 and 0.39 s. Their sweep
  // from 1.25 pi to 1.75 pi is the quarter circle facing up.
  for (int i = 1; i <= 3; ++i)
    Arc(c, cx, cy + 0.22f * s, 0.13f * s * i, 0.06f * s, 1.25f * kPi, 1.75f * kPi, color);
  c.Circle(cx, cy + 0.22f * s, 0.05f * s, color);
}

void RuneGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  const float t = 0.06f * s;
  // The slanted strokes reuse the end points of the stem and of each other, so the corners close.
  // Moving one point means moving its twin in the next line.
  c.Line(cx - 0.02f * s, cy - 0.30f * s, cx - 0.02f * s, cy + 0.30f * s, t, color);
  c.Line(cx - 0.02f * s, cy - 0.30f * s, cx + 0.17f * s, cy - 0.14f * s, t, color);
  c.Line(cx + 0.17f * s, cy - 0.14f * s, cx - 0.18f * s, cy + 0.15f * s, t, color);
  c.Line(cx - 0.02f * s, cy + 0.30f * s, cx + 0.17f * s, cy + 0.14f * s, t, color);
  c.Line(cx + 0.17f * s, cy + 0.14f * s, cx - 0.18f * s, cy - 0.15f * s, t, color);
}

void PhoneGlyph(Canvas& c, float cx, float cy, float s, float angle, const Rgba& color) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  // Rotates a point about the centre; a positive angle turns clockwise on screen because y points
  // down. The corners are rotated by hand and drawn as polygons, as RoundedBox has no angle
  // parameter.
  auto at = [&](float x, float y) {
    return std::pair<float, float>{cx + ca * x - sa * y, cy + sa * x + ca * y};
  };
  // These are half sizes: the body is 0.28 s by 0.52 s, with the darker screen inset by 0.04 s at
  // the sides and 0.06 s at the ends.
  const float w = 0.14f * s, h = 0.26f * s;
  c.Polygon({at(-w, -h), at(w, -h), at(w, h), at(-w, h)}, color);
  const float iw = 0.10f * s, ih = 0.20f * s;
  c.Polygon({at(-iw, -ih), at(iw, -ih), at(iw, ih), at(-iw, ih)}, Shade(color, 0.35f));
}

void FigureGlyph(Canvas& c, float cx, float cy, float s, const Rgba& color) {
  c.Circle(cx, cy - 0.14f * s, 0.10f * s, color);
  c.Shape(
      [=](float x, float y) {
        // The larger of two distances is negative only where both are, so this keeps the part of
        // the rounded box that lies below cy + 0.04 s and gives the shoulders a straight upper
        // edge.
        return std::max(
            tools::RoundedBoxDistance(x, y, cx, cy + 0.20f * s, 0.20f * s, 0.17f * s, 0.15f * s),
            cy + 0.04f * s - y);
      },
      color);
}

// Seven-segment digits, for level numbers.
void DigitGlyph(Canvas& c, float cx, float cy, float s, int digit, const Rgba& color) {
  // Bit i of an entry switches on row i of `seg` below, so the two tables must keep the same
  // order. The digit must be 0 to 9, as it indexes the array without a check.
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float w = 0.22f * s, h = 0.36f * s, t = 0.09f * s;
  // The stroke would lie at cx + w, so moving cx left by w puts it exactly on the requested
  // centre.
  if (digit == 1) cx -= w;  // a lone right-hand stroke: centre it as a "1" would be
  const float x0 = cx - w, x1 = cx + w, y0 = cy - h, ym = cy, y1 = cy + h;
  const float seg[7][4] = {{x0, y0, x1, y0}, {x1, y0, x1, ym}, {x1, ym, x1, y1}, {x0, y1, x1, y1},
                           {x0, ym, x0, y1}, {x0, y0, x0, ym}, {x0, ym, x1, ym}};
  for (int i = 0; i < 7; ++i) {
    if (kSegments[digit] & (1 << i)) c.Line(seg[i][0], seg[i][1], seg[i][2], seg[i][3], t, color);
  }
}

void Number(Canvas& c, float cx, float cy, float s, int number, const Rgba& color) {
  const std::string text = std::to_string(number);
  const float advance = 0.58f * s;
  // Finds the centre of the first digit so that the whole number is centred on cx. For 12 at s =
  // 150 the advance is 87, giving digit centres at 84.5 and 171.5 around 128. The number must not
  // be negative: a minus sign would index outside the digit table.
  float x = cx - advance * (text.size() - 1) / 2.0f;
  for (char ch : text) {
    DigitGlyph(c, x + 0.03f * s, cy + 0.03f * s, s, ch - '0',
               tools::WithAlpha(kInk, 0.5f));  // drop shadow
    DigitGlyph(c, x, cy, s, ch - '0', color);
    x += advance;
  }
}

void Letter(Canvas& c, float cx, float cy, float s, char letter, const Rgba& color) {
  const float t = 0.10f * s;
  if (letter == 'f') {
    // The centre lies 0.12 s, the arc's radius, to the right of the stem, so the hook's left end
    // at angle pi lands on the stem's top. The other letter uses the same trick at the stem's
    // foot.
    Arc(c, cx + 0.10f * s, cy - 0.16f * s, 0.12f * s, t, kPi, 1.85f * kPi, color);
    c.Line(cx - 0.02f * s, cy - 0.16f * s, cx - 0.02f * s, cy + 0.30f * s, t, color);
    c.Line(cx - 0.16f * s, cy - 0.02f * s, cx + 0.14f * s, cy - 0.02f * s, t, color);
  } else {  // 't'
    c.Line(cx - 0.04f * s, cy - 0.30f * s, cx - 0.04f * s, cy + 0.14f * s, t, color);
    Arc(c, cx + 0.08f * s, cy + 0.14f * s, 0.12f * s, t, 0.5f * kPi, kPi, color);
    c.Line(cx - 0.18f * s, cy - 0.10f * s, cx + 0.16f * s, cy - 0.10f * s, t, color);
  }
}

void Star(Canvas& c, float cx, float cy, float r, const Rgba& color) {
  // Two overlapping convex shapes make a five-pointed star outline good enough at icon size.
  std::vector<std::pair<float, float>> points;
  // The tips are 72 degrees apart, starting straight up. Each tip gives two triangles from the
  // centre, one to the notch 36 degrees on and one to the notch 36 degrees back, with notches at
  // 0.4 r.
  for (int i = 0; i < 5; ++i) {
    const float a = -kPi / 2 + i * 2 * kPi / 5;
    const float a2 = a + kPi / 5;
    c.Polygon({{cx, cy},
               {cx + r * std::cos(a), cy + r * std::sin(a)},
               {cx + 0.4f * r * std::cos(a2), cy + 0.4f * r * std::sin(a2)}},
              color);
    c.Polygon({{cx, cy},
               {cx + r * std::cos(a), cy + r * std::sin(a)},
               {cx + 0.4f * r * std::cos(a - kPi / 5), cy + 0.4f * r * std::sin(a - kPi / 5)}},
              color);
  }
}

// ---- the assets -----------------------------------------------------------------------------

const std::string kUi = "Images/Interface/UI/";

void IconButton(const std::string& name, const Rgba& base,
                const std::function<void(Canvas&, float, float, float)>& glyph) {
  // `glyph` receives the canvas, the centre and the square's size, the same order the glyph
  // functions take. It runs after the face so that it lands on top. `name` has neither folder nor
  // extension, as both are added here.
  Canvas c(256, 256);
  ButtonFace(c, base);
  glyph(c, 128, 128, 256);
  Save(c, kUi + name + ".png");
}

/// One piece of the three-part play button: the face spans [x0, x1) of a long capsule, so the
/// pieces meet seamlessly when drawn side by side.
Canvas PartedPiece(int width, float left, float right) {
  // `left` and `right` may lie outside the canvas, and a round end that does so is cut off,
  // leaving a straight edge. With width 192, left 6 and right 400 the right end only starts to
  // curve at 342. The vertical numbers are the same for each piece, so the bands line up.
  Canvas c(width, 128);
  const Rgba base = kGreen;
  c.RoundedBox(left, 6, right - left, 116, 58, Shade(base, 0.45f), Shade(base, 0.35f));
  c.RoundedBox(left + 6, 12, right - left - 12, 104, 52, Shade(base, 1.25f), Shade(base, 0.8f));
  c.RoundedBox(left + 14, 18, right - left - 28, 44, 22, tools::WithAlpha(kWhite, 0.28f),
               tools::WithAlpha(kWhite, 0.04f));
  return c;
}

void InterfaceTextures() {
  IconButton("LockedButton", kGrey,
             [](Canvas& c, float x, float y, float s) { LockGlyph(c, x, y, s, kWhite, kGrey); });
  IconButton("CloseButton", kRed,
             [](Canvas& c, float x, float y, float s) { CloseGlyph(c, x, y, s, kWhite); });
  IconButton("MusicButtonOn", kBlue,
             [](Canvas& c, float x, float y, float s) { NoteGlyph(c, x, y, s, kWhite); });
  IconButton("MusicButtonOff", kGrey, [](Canvas& c, float x, float y, float s) {
    // The faded glyph and the slash are drawn in this order so that the slash stays at full
    // strength over the glyph.
    NoteGlyph(c, x, y, s, tools::WithAlpha(kWhite, 0.6f));
    OffSlash(c, x, y, s);
  });
  IconButton("SoundButtonOn", kBlue,
             [](Canvas& c, float x, float y, float s) { SpeakerGlyph(c, x, y, s, kWhite, true); });
  IconButton("SoundButtonOff", kGrey, [](Canvas& c, float x, float y, float s) {
    SpeakerGlyph(c, x, y, s, tools::WithAlpha(kWhite, 0.6f), false);
    OffSlash(c, x, y, s);
  });
  IconButton("BackButton", kOrange,
             [](Canvas& c, float x, float y, float s) { ArrowGlyph(c, x, y, s, kWhite, true); });
  IconButton("OptionsButton", kBlue, [](Canvas& c, float x, float y, float s) {
    GearGlyph(c, x, y, s, kWhite, Shade(kBlue, 1.0f));
  });
  IconButton("WFButton", kBlue,
             [](Canvas& c, float x, float y, float s) { WifiGlyph(c, x, y, s, kWhite); });
  IconButton("BTButton", kBlue,
             [](Canvas& c, float x, float y, float s) { RuneGlyph(c, x, y, s, kWhite); });
  IconButton("ControlsTilt", kOrange, [](Canvas& c, float x, float y, float s) {
    PhoneGlyph(c, x, y, s, 0.35f, kWhite);
    // The two arcs sit half a turn apart, at the upper left and lower right of the phone, which is
    // itself turned by 0.35 radians, about 20 degrees.
    Arc(c, x, y, 0.36f * s, 0.05f * s, 1.15f * kPi, 1.45f * kPi, kWhite);
    Arc(c, x, y, 0.36f * s, 0.05f * s, 0.15f * kPi, 0.45f * kPi, kWhite);
  });
  IconButton("ControlsLRTap", kOrange, [](Canvas& c, float x, float y, float s) {
    c.Polygon({{x - 0.34f * s, y}, {x - 0.14f * s, y - 0.18f * s}, {x - 0.14f * s, y + 0.18f * s}},
              kWhite);
    c.Polygon({{x + 0.34f * s, y}, {x + 0.14f * s, y - 0.18f * s}, {x + 0.14f * s, y + 0.18f * s}},
              kWhite);
    c.Circle(x, y, 0.08f * s, kWhite);
  });
  IconButton("PlayButton", kGreen,
             [](Canvas& c, float x, float y, float s) { PlayGlyph(c, x, y, s, kWhite); });
  IconButton("PauseButton", kBlue,
             [](Canvas& c, float x, float y, float s) { PauseGlyph(c, x, y, s, kWhite); });
  IconButton("MenuButton", kBlue,
             [](Canvas& c, float x, float y, float s) { MenuGlyph(c, x, y, s, kWhite); });
  IconButton("RestartButton", kOrange,
             [](Canvas& c, float x, float y, float s) { RestartGlyph(c, x, y, s, kWhite); });
  IconButton("facebookButton", Rgba{0.23f, 0.35f, 0.60f, 1},
             [](Canvas& c, float x, float y, float s) { Letter(c, x, y, s, 'f', kWhite); });
  IconButton("twitterButton", Rgba{0.11f, 0.63f, 0.95f, 1},
             [](Canvas& c, float x, float y, float s) { Letter(c, x, y, s, 't', kWhite); });

  // The three-part play button (left end with the play sign, stretchable middle, right ends).
  {
    Canvas c = PartedPiece(192, 6, 400);
    c.Circle(70, 64, 40, tools::WithAlpha(kWhite, 0.25f));
    PlayGlyph(c, 74, 64, 120, kWhite);
    Save(c, kUi + "LeftPlayPart.png");
  }
  // Both ends lie well outside the 128 pixels, so each column of this piece is identical and it
  // can be stretched sideways without distortion.
  Save(PartedPiece(128, -200, 400), kUi + "CenterPart.png");
  Save(PartedPiece(192, -300, 186), kUi + "RightOnePartBlank.png");
  {
    Canvas c = PartedPiece(192, -300, 186);
    FigureGlyph(c, 110, 60, 110, kWhite);
    Save(c, kUi + "RightOnePart.png");
  }
  {
    // The wider canvas moves the right end to 314, which keeps the 6 pixel margin of the 192 pixel
    // piece ending at 186.
    Canvas c = PartedPiece(320, -300, 314);
    FigureGlyph(c, 140, 60, 110, kWhite);
    FigureGlyph(c, 220, 60, 110, kWhite);
    Save(c, kUi + "RightTwoPart.png");
  }

  // The banner strip: a dark ribbon with a light edge.
  {
    Canvas c(512, 128);
    c.RoundedBox(0, 0, 512, 128, 0, Rgba{0.16f, 0.18f, 0.26f, 1}, Rgba{0.08f, 0.09f, 0.13f, 1});
    c.Line(0, 3, 512, 3, 4, tools::WithAlpha(kGold, 0.9f));
    for (int i = 0; i < 5; ++i) Star(c, 56.0f + i * 100, 66, 18, tools::WithAlpha(kGold, 0.35f));
    Save(c, kUi + "banner.png");
  }

  // The cup: it rises and grows, then shines; frames in name order. The HUD stretches each
  // frame over a square of 7.5 unit buttons in a bottom corner (mirrored on the left), which
  // reaches up past the win text and the buttons: the cup keeps to the square's outer corner
  // (the last 38 % of each side), so they stay clear at any screen size.
  constexpr int kCupFrames = 12;
  constexpr float kCorner = 0.38f * 256;
  constexpr float kOrigin = 256 - kCorner;
  for (int f = 0; f < kCupFrames; ++f) {
    Canvas c(256, 256);
    // t runs from 0 in the first frame to exactly 1 in the last, which is why it is divided by the
    // frame count less one. There must be at least two frames.
    const float t = static_cast<float>(f) / (kCupFrames - 1);
    // The size starts at 55 % and is full once t reaches 0.625, so frame 7 (t = 0.636) is the
    // first at full size. The later frames only change the light and the glow.
    const float grow = 0.55f + 0.45f * std::min(1.0f, t * 1.6f);
    const float cx = kOrigin + 0.5f * kCorner;
    // The vertical centre moves from 0.69 to 0.6 of the corner square while the cup grows: about y
    // = 225.8 in the first frame and 217.1 at full size, where s is 97.28.
    const float cy = kOrigin + (0.6f + 0.2f * (1 - grow)) * kCorner, s = kCorner * grow;
    const Rgba gold = kGold, dark = Shade(kGold, 0.65f);
    // Glow behind the cup once it is full size.
    if (t > 0.6f)
      c.Circle(cx, cy - 0.1f * s, 0.42f * s, tools::WithAlpha(kGold, 0.25f * (t - 0.6f) / 0.4f));
    // The handles are the left and the right half circle. They are drawn before the bowl, which
    // covers their upper ends.
    Arc(c, cx - 0.22f * s, cy - 0.18f * s, 0.10f * s, 0.04f * s, 0.5f * kPi, 1.5f * kPi, dark);
    Arc(c, cx + 0.22f * s, cy - 0.18f * s, 0.10f * s, 0.04f * s, -0.5f * kPi, 0.5f * kPi, dark);
    c.Shape(
        [=](float x, float y) {
          // Bowl: the lower half of a disc under a flat rim.
          return std::max(std::hypot(x - cx, y - (cy - 0.32f * s)) - 0.26f * s,
                          (cy - 0.32f * s) - y);
        },
        [=](float x, float) {
          // Shades from gold at the bowl's left edge to dark at its right. The clamp keeps the mix
          // between the two colours for points sampled just outside the bowl.
          return tools::Mix(gold, dark,
                            std::clamp((x - (cx - 0.26f * s)) / (0.52f * s), 0.0f, 1.0f));
        });
    c.Line(cx - 0.26f * s, cy - 0.32f * s, cx + 0.26f * s, cy - 0.32f * s, 0.05f * s,
           Shade(gold, 1.1f));
    c.Line(cx, cy - 0.06f * s, cx, cy + 0.14f * s, 0.07f * s, dark);
    c.RoundedBox(cx - 0.18f * s, cy + 0.13f * s, 0.36f * s, 0.08f * s, 0.02f * s, gold, dark);
    c.RoundedBox(cx - 0.24f * s, cy + 0.20f * s, 0.48f * s, 0.08f * s, 0.02f * s, Shade(kInk, 2.5f),
                 kInk);
    // A sweep of light across the bowl.
    const float sweep = cx - 0.3f * s + 0.6f * s * t;
    c.Line(sweep - 0.05f * s, cy - 0.28f * s, sweep + 0.03f * s, cy - 0.10f * s, 0.04f * s,
           tools::WithAlpha(kWhite, 0.6f));
    if (f == kCupFrames - 1) {
      Star(c, cx - 0.36f * s, cy - 0.42f * s, 0.07f * s, kWhite);
      Star(c, cx + 0.38f * s, cy - 0.36f * s, 0.05f * s, kWhite);
      Star(c, cx + 0.30f * s, cy - 0.55f * s, 0.04f * s, kWhite);
    }
    char name[32];
    // Two digits with a leading zero make the names sort in frame order: without it, 10 would come
    // before 2.
    std::snprintf(name, sizeof name, "00Cup%02d.png", f);
    Save(c, kUi + name);
  }
}

void LevelTiles() {
  for (int i = 1; i <= 12; ++i) {
    Canvas c(256, 256);
    // The absolute sine repeats after 1, so twelve steps go once round the colour cycle, with
    // green and blue shifted by about a third each. Tile 1 gets roughly (0.35, 0.75, 0.85). The
    // offsets keep each channel at 0.35 or above, so the white number stands out.
    const float hue = static_cast<float>(i - 1) / 12;
    const Rgba base{0.35f + 0.45f * std::abs(std::sin(kPi * hue)),
                    0.45f + 0.35f * std::abs(std::sin(kPi * (hue + 0.33f))),
                    0.50f + 0.40f * std::abs(std::sin(kPi * (hue + 0.66f))), 1};
    ButtonFace(c, base);
    // Two full-width digits at size 200 would take 222 of the face's 240 pixels, while at 150 they
    // take 166.5.
    Number(c, 128, 124, i < 10 ? 200.0f : 150.0f, i, kWhite);
    char name[64];
    std::snprintf(name, sizeof name, "Images/Interface/Levels/Level%02d.png", i);
    Save(c, name);
  }
}

void MenuArt() {
  {
    Canvas c(512, 256);
    c.RoundedBox(0, 0, 512, 256, 0, Rgba{0.35f, 0.62f, 0.92f, 1}, Rgba{0.80f, 0.90f, 0.98f, 1});
    c.Circle(410, 60, 30, Rgba{1.0f, 0.93f, 0.60f, 1});
    // The hills are big discs centred below the canvas, so only their tops show: this one peaks at
    // y = 160 and the next at y = 180.
    c.Circle(120, 420, 260, Rgba{0.30f, 0.62f, 0.28f, 1});
    c.Circle(420, 460, 280, Rgba{0.22f, 0.52f, 0.22f, 1});
    // The fixed seed keeps the clouds the same on each run. The values are drawn in order, so an
    // extra draw in the loop would move the clouds that follow.
    tools::Random random(7);
    for (int i = 0; i < 4; ++i) {
      const float x = random.Range(30, 480), y = random.Range(30, 110);
      // Each cloud is three overlapping puffs 22 pixels apart, with the middle one raised by 10.
      for (int k = 0; k < 3; ++k)
        c.Circle(x + k * 22, y - (k == 1 ? 10 : 0), 18, tools::WithAlpha(kWhite, 0.85f));
    }
    Save(c, "Images/Interface/Menu/MainMenuBackground.png");
  }
  {
    // The menu stretches the title over most of the screen: the ribbon keeps to the top half
    // (and the canvas roughly to that area's shape), so the buttons below stay clear.
    Canvas c(512, 176);
    c.Polygon({{20, 30}, {492, 30}, {472, 98}, {40, 98}}, Shade(kRed, 0.7f));
    c.RoundedBox(40, 20, 432, 70, 14, Shade(kRed, 1.2f), Shade(kRed, 0.85f));
    for (int i = 0; i < 3; ++i) Star(c, 176.0f + i * 80, 55, 24, kGold);
    Save(c, "Images/Interface/Menu/MainMenuTitle.png");
  }
}

void ConsoleCheckboxes() {
  for (bool on : {false, true}) {
    Canvas c(200, 200);
    c.RoundedBox(20, 20, 160, 160, 24, Rgba{0.85f, 0.85f, 0.88f, 1}, Rgba{0.65f, 0.65f, 0.70f, 1});
    c.RoundedBox(32, 32, 136, 136, 16, Rgba{0.20f, 0.20f, 0.24f, 1}, Rgba{0.12f, 0.12f, 0.15f, 1});
    if (on) {
      // The two strokes of the tick share the point (88, 136), so the corner closes.
      c.Line(58, 104, 88, 136, 20, kGreen);
      c.Line(88, 136, 146, 64, 20, kGreen);
    }
    // A text asset of raw bytes: the console decodes them itself.
    const fs::path file =
        gRoot / (std::string("Image/checkbox_") + (on ? "true" : "false") + ".bytes");
    fs::create_directories(file.parent_path());
    const auto png = Png(c);
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // These files do not go through Save, so they have to be counted here for the total that main
    // prints.
    ++gWritten;
  }
}

void FireworkFrames() {
  constexpr int kFrames = 8, kSparks = 16;
  // Directions and speeds are drawn once, before the frames, so that each spark keeps its own path
  // through the animation.
  tools::Random random(42);
  float angles[kSparks], speeds[kSparks];
  for (int i = 0; i < kSparks; ++i) {
    // Each spark owns a slot of 22.5 degrees and strays at most 0.3 of a slot from its place, so
    // neighbours stay at least 9 degrees apart and the burst has no large holes.
    angles[i] = (i + random.Range(-0.3f, 0.3f)) * 2 * kPi / kSparks;
    speeds[i] = random.Range(0.75f, 1.0f);
  }
  for (int f = 0; f < kFrames; ++f) {
    Canvas c(128, 128);
    const float t = static_cast<float>(f + 1) / kFrames;
    // The square root makes the burst fast at first and slower later: the radius is 19.8 in the
    // first frame, 39.6 at half time and 56 at the end.
    const float radius = 56 * std::sqrt(t);
    // Frames 0 to 5 are fully opaque, then the fade is 0.6 in frame 6 and 0.2 in frame 7.
    const float fade = f < kFrames - 2 ? 1.0f : 1.0f - 0.4f * (f - (kFrames - 3));
    if (f == 0) c.Circle(64, 64, 14, kWhite);
    for (int i = 0; i < kSparks; ++i) {
      const float r = radius * speeds[i];
      // The last term grows with the square of time and pulls the sparks down by up to 10 pixels,
      // like gravity.
      const float x = 64 + r * std::cos(angles[i]), y = 64 + r * std::sin(angles[i]) + 10 * t * t;
      // The tail is cut to the distance travelled so that it never starts beyond the centre on the
      // far side. In the first frame a spark of speed 0.75 has r = 14.8, so its tail begins at the
      // centre.
      const float tail = std::min(r, 18.0f);
      const float tx = 64 + (r - tail) * std::cos(angles[i]),
                  ty = 64 + (r - tail) * std::sin(angles[i]) + 10 * t * t;
      c.Line(tx, ty, x, y, 2.0f, tools::WithAlpha(kWhite, 0.45f * fade));
      c.Circle(x, y, 4.5f * (1.1f - t * 0.6f), tools::WithAlpha(kWhite, fade));
    }
    char name[48];
    std::snprintf(name, sizeof name, "Sprites/Salut/salut_%02d.png", f);
    Save(c, name);
  }
}

void ControlImages() {
  const std::string dir = "Images/Controls/";
  {
    Canvas c(256, 256);
    c.Circle(128, 128, 118, Shade(kRed, 0.45f));
    // The radius is 10 less than the dark disc below it, which leaves that disc visible as a rim.
    c.Shape(
        [](float x, float y) { return std::hypot(x - 128, y - 128) - 108; },
        [](float, float y) { return tools::Mix(Shade(kRed, 1.25f), Shade(kRed, 0.75f), y / 256); });
    c.Polygon({{128, 60}, {170, 150}, {128, 196}, {86, 150}}, kGold);
    c.Polygon({{128, 110}, {148, 160}, {128, 182}, {108, 160}}, kWhite);
    Save(c, dir + "FireButton.png");
  }
  {
    Canvas c(512, 64);
    c.RoundedBox(0, 8, 512, 48, 24, Shade(kInk, 2.0f), kInk);
    // The corner radius equals the half height of 18, so the ends are full half circles. The
    // colour depends on x alone and runs from green at the left to red at the right.
    c.Shape([](float x, float y) { return tools::RoundedBoxDistance(x, y, 256, 32, 248, 18, 18); },
            [](float x, float) { return tools::Mix(kGreen, kRed, x / 512); });
    Save(c, dir + "PowerBar.png");
  }
  {
    Canvas c(64, 64);
    // With y pointing down, the first corner is the tip at the bottom edge, so the arrow points
    // down.
    c.Polygon({{32, 60}, {6, 8}, {58, 8}}, kWhite);
    Save(c, dir + "PowerArrow.png");
  }
  {
    Canvas c(256, 256);
    c.Circle(128, 128, 120, tools::WithAlpha(kInk, 0.45f));
    c.Ring(128, 128, 112, 6, tools::WithAlpha(kWhite, 0.7f));
    c.Circle(128, 128, 44, tools::WithAlpha(kWhite, 0.85f));
    Save(c, dir + "Joystick.png");
  }
  for (bool left : {true, false}) {
    Canvas c(256, 256);
    ButtonFace(c, kBlue);
    ArrowGlyph(c, 128, 128, 256, kWhite, left);
    Save(c, dir + (left ? "ArrowLeft.png" : "ArrowRight.png"));
  }
  {
    Canvas c(256, 256);
    c.Ring(128, 128, 104, 22, Rgba{0.25f, 0.22f, 0.20f, 1});
    for (int i = 0; i < 3; ++i) {
      // The first spoke points straight down and the others follow at 120 degrees. The hub is
      // drawn last to cover the place where they meet.
      const float a = kPi / 2 + i * 2 * kPi / 3;
      c.Line(128, 128, 128 + 100 * std::cos(a), 128 + 100 * std::sin(a), 16,
             Rgba{0.35f, 0.32f, 0.30f, 1});
    }
    c.Circle(128, 128, 26, Rgba{0.45f, 0.42f, 0.40f, 1});
    Save(c, dir + "SteeringWheel.png");
  }
  {
    Canvas c(256, 256);
    Arc(c, 128, 160, 100, 24, kPi, 2 * kPi, Shade(kInk, 2.5f));
    for (int i = 0; i <= 10; ++i) {
      // Eleven ticks at steps of 18 degrees run from the left end over the top to the right, on
      // the same centre (128, 160) as the arc. They turn from green to red.
      const float a = kPi + i * kPi / 10;
      c.Line(128 + 80 * std::cos(a), 160 + 80 * std::sin(a), 128 + 112 * std::cos(a),
             160 + 112 * std::sin(a), 4, tools::Mix(kGreen, kRed, i / 10.0f));
    }
    Save(c, dir + "GaugeBackground.png");
  }
  {
    Canvas c(64, 256);
    // The needle points up, and its base is hidden by the disc at (32, 200), which marks the point
    // it should turn about.
    c.Polygon({{32, 8}, {44, 200}, {20, 200}}, kRed);
    c.Circle(32, 200, 14, kInk);
    Save(c, dir + "GaugeNeedle.png");
  }
}

/// 128 x 128 surface textures that tile (their patterns repeat at the edges).
void SurfaceTextures() {
  const std::string dir = "Textures/";
  auto tile = [&](const std::string& name, auto&& paint) {
    Canvas c(128, 128);
    // A constant negative distance puts the whole canvas inside the shape, so `paint` decides the
    // colour of each pixel and the edges stay opaque.
    c.Shape([](float, float) { return -1.0f; }, paint);
    Save(c, dir + name + ".png");
  };
  tile("Water", [](float x, float y) {
    // Each wave makes a whole number of cycles over 128 pixels in x and in y, which is what lets
    // the texture tile. The amplitudes add up to 0.5, so w stays between 0 and 1.
    const float w = 0.5f + 0.25f * std::sin(2 * kPi * (x / 128 * 2 + y / 128)) +
                    0.25f * std::sin(2 * kPi * (y / 128 * 3 - x / 128));
    return tools::Mix(Rgba{0.08f, 0.30f, 0.55f, 1}, Rgba{0.30f, 0.62f, 0.85f, 1}, w);
  });
  tile("Grass", [](float x, float y) {
    // The periods 16, 32 and 64 divide 128, so opposite edges match. A new wave has to keep to
    // this or a seam appears.
    const float w = 0.5f + 0.3f * std::sin(2 * kPi * x / 16) * std::sin(2 * kPi * y / 32) +
                    0.2f * std::sin(2 * kPi * (x + y) / 64);
    return tools::Mix(Rgba{0.20f, 0.45f, 0.15f, 1}, Rgba{0.40f, 0.70f, 0.25f, 1},
                      std::clamp(w, 0.0f, 1.0f));
  });
  tile("Wood", [](float x, float y) {
    // The grain lines repeat every 16 pixels in y and are bent by a sine that completes one cycle
    // across the width.
    const float grain =
        0.5f + 0.5f * std::sin(2 * kPi * (y / 16 + 0.15f * std::sin(2 * kPi * x / 128)));
    // The first 2 rows of each 32 pixel plank are darkened to 40 % and read as the gap between
    // planks.
    const float plank = std::fmod(y, 32.0f) < 2 ? 0.4f : 1.0f;
    return Shade(tools::Mix(Rgba{0.45f, 0.28f, 0.14f, 1}, Rgba{0.68f, 0.46f, 0.25f, 1}, grain),
                 plank);
  });
  tile("Stone", [](float x, float y) {
    const float n = 0.5f + 0.2f * std::sin(2 * kPi * x / 32) * std::cos(2 * kPi * y / 32) +
                    0.15f * std::sin(2 * kPi * (x * 3 + y * 2) / 128) +
                    0.15f * std::cos(2 * kPi * (x - y * 3) / 64);
    return tools::Mix(Rgba{0.38f, 0.38f, 0.40f, 1}, Rgba{0.66f, 0.66f, 0.68f, 1},
                      std::clamp(n, 0.0f, 1.0f));
  });
  tile("Brick", [](float x, float y) {
    const int row = static_cast<int>(y / 32);
    // Odd rows are shifted by 32, half of a 64 pixel brick. The tile holds two bricks across and
    // four rows, an even count, so the staggering continues across the top and bottom edges.
    const float bx = std::fmod(x + (row % 2) * 32, 64.0f), by = std::fmod(y, 32.0f);
    // Mortar is drawn only at the left and top of a brick; its other two sides are closed by the
    // neighbours' mortar, also across the tile's edge.
    const bool mortar = bx < 3 || by < 3;
    return mortar ? Rgba{0.80f, 0.78f, 0.72f, 1}
                  : tools::Mix(Rgba{0.62f, 0.22f, 0.15f, 1}, Rgba{0.72f, 0.30f, 0.20f, 1}, by / 32);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: TextureGenerator RESOURCES_DIR\n";
    // Status 2 marks wrong usage, as opposed to the 1 with which Save ends the program when a file
    // cannot be written.
    return 2;
  }
  gRoot = argv[1];
  // The generators can run in any order: they write different files, share only the root and the
  // counter, and those that need random numbers seed their own generator.
  InterfaceTextures();
  LevelTiles();
  MenuArt();
  ConsoleCheckboxes();
  FireworkFrames();
  ControlImages();
  SurfaceTextures();
  std::cout << "TextureGenerator: " << gWritten << " images in " << gRoot.string() << "\n";
  return 0;
}
