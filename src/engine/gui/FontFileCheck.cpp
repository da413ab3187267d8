#include "engine/gui/FontFileCheck.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

/// Why the font is refused; thrown by the first failed check and caught in Fault().
struct Refusal {
  std::string why;
};

[[noreturn]] void Refuse(std::string why) { throw Refusal{std::move(why)}; }

/// Bytes of one structure of the file. Every read is checked against its end.
class Range {
 public:
  Range(std::span<const std::uint8_t> bytes, std::string name)
      : bytes_(bytes), name_(std::move(name)) {}
  /// The bytes of glyph `glyph`, named only when a message needs it: fonts have thousands.
  Range(std::span<const std::uint8_t> bytes, int glyph) : bytes_(bytes), glyph_(glyph) {}

  std::size_t size() const { return bytes_.size(); }

  /// Refuses unless `count` bytes from `at` lie inside.
  void Need(std::uint64_t at, std::uint64_t count) const {
    if (at > bytes_.size() || count > bytes_.size() - at) Overrun(at + count);
  }
  std::uint8_t U8(std::uint64_t at) const {
    Need(at, 1);
    return bytes_[at];
  }
  std::uint16_t U16(std::uint64_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
  }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const {
    Need(at, 4);
    return static_cast<std::uint32_t>(bytes_[at]) << 24 |
           static_cast<std::uint32_t>(bytes_[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 8 | bytes_[at + 3];
  }
  /// Eight bytes from `at`, the first in the lowest bits.
  std::uint64_t Eight(std::uint64_t at) const {
    Need(at, 8);
    const std::uint8_t* p = bytes_.data() + at;  // spelt out, so that it compiles to one load
    return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 |
           std::uint64_t{p[3]} << 24 | std::uint64_t{p[4]} << 32 | std::uint64_t{p[5]} << 40 |
           std::uint64_t{p[6]} << 48 | std::uint64_t{p[7]} << 56;
  }
  bool TagIs(std::uint64_t at, const char* tag) const {
    Need(at, 4);
    return std::memcmp(bytes_.data() + at, tag, 4) == 0;
  }
  /// The rest of this range from `at`, named for messages.
  Range From(std::uint64_t at, std::string name) const {
    Need(at, 0);
    return Range(bytes_.subspan(static_cast<std::size_t>(at)), std::move(name));
  }
  /// `count` bytes from `at`, named `name` (a string, or a glyph's number).
  template <class Name>
  Range Slice(std::uint64_t at, std::uint64_t count, Name name) const {
    Need(at, count);
    return Range(bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count)),
                 std::move(name));
  }

 private:
  // Apart from Need, which runs for every byte read, so that Need stays small enough to inline.
  [[noreturn]] void Overrun(std::uint64_t end) const {
    Refuse((glyph_ < 0 ? name_ : "glyph " + std::to_string(glyph_)) + " is " +
           std::to_string(bytes_.size()) + " bytes long but is read up to byte " +
           std::to_string(end));
  }

  std::span<const std::uint8_t> bytes_;
  std::string name_;
  int glyph_ = -1;  // >= 0: the range is this glyph, and name_ is empty
};

/// Offset of the first (or only) font in the file, as the rasterizer finds it.
std::uint32_t FontStart(const Range& file) {
  for (const char* tag : {"1\0\0\0", "typ1", "OTTO", "\0\1\0\0", "true"}) {
    if (file.size() >= 4 && file.TagIs(0, tag)) return 0;
  }
  if (file.size() >= 4 && file.TagIs(0, "ttcf")) {
    const std::uint32_t version = file.U32(4);
    if ((version == 0x00010000 || version == 0x00020000) && file.U32(8) >= 1) return file.U32(12);
  }
  Refuse("no TrueType font (unknown signature)");
}

/// The table the rasterizer would find for `tag` (the first with that tag), or nullopt. The
/// rasterizer takes a table at offset 0 for no table at all (for 'maxp', that means 65535 glyphs).
std::optional<Range> FindTable(const Range& file, std::uint32_t start, const char* tag) {
  const std::uint16_t count = file.U16(std::uint64_t{start} + 4);
  file.Need(std::uint64_t{start} + 12, std::uint64_t{count} * 16);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint64_t record = std::uint64_t{start} + 12 + std::uint64_t{i} * 16;
    if (!file.TagIs(record, tag)) continue;
    const std::uint32_t offset = file.U32(record + 8);
    if (offset == 0) return std::nullopt;
    return file.Slice(offset, file.U32(record + 12), "table '" + std::string(tag) + "'");
  }
  return std::nullopt;
}

Range RequireTable(const Range& file, std::uint32_t start, const char* tag) {
  auto table = FindTable(file, start, tag);
  if (!table) Refuse("no '" + std::string(tag) + "' table");
  return *table;
}

/// What the rasterizer builds for one glyph: a bound on its vertex count, and the largest
/// coordinate magnitude of those vertices (stored as 16-bit integers). Only a composite reads the
/// extent of its parts, so a simple glyph's coordinates are read when a composite first uses it.
struct Outline {
  std::int64_t vertices = 0;
  double extent = 0;
  bool extentKnown = true;
};

class Checker {
 public:
  explicit Checker(std::span<const std::uint8_t> bytes) : file_(bytes, "the file") {}

  void Run() {
    const std::uint32_t start = FontStart(file_);
    const Range head = RequireTable(file_, start, "head");
    const Range hhea = RequireTable(file_, start, "hhea");
    const Range hmtx = RequireTable(file_, start, "hmtx");
    const Range cmap = RequireTable(file_, start, "cmap");
    const auto glyf = FindTable(file_, start, "glyf");
    if (!glyf) Refuse("no 'glyf' table (only TrueType outlines are supported)");
    const Range loca = RequireTable(file_, start, "loca");

    head.Need(0, 54);
    longOffsets_ = head.U16(50) == 1;
    if (head.U16(50) > 1) Refuse("unknown 'head' index format " + std::to_string(head.U16(50)));

    hhea.Need(0, 36);
    if (hhea.S16(4) - hhea.S16(6) <= 0) Refuse("'hhea' ascent is not above its descent");
    const int longMetrics = hhea.U16(34);
    if (longMetrics == 0) Refuse("'hhea' has no horizontal metrics");

    numGlyphs_ = 0xFFFF;  // what the rasterizer assumes without 'maxp'
    if (const auto maxp = FindTable(file_, start, "maxp")) numGlyphs_ = maxp->U16(4);
    if (numGlyphs_ == 0) Refuse("'maxp' counts no glyphs");
    hmtx.Need(0, 4 * std::uint64_t(longMetrics) +
                     2 * std::uint64_t(std::max(0, numGlyphs_ - longMetrics)));

    CheckGlyphs(loca, *glyf);
    CheckCmap(cmap);
    if (const auto gpos = FindTable(file_, start, "GPOS")) {
      CheckGpos(*gpos);
    } else if (const auto kern = FindTable(file_, start, "kern")) {
      CheckKern(*kern);  // read only when there is no GPOS
    }
  }

 private:
  void CheckGlyphs(const Range& loca, const Range& glyf) {
    loca.Need(0, (std::uint64_t(numGlyphs_) + 1) * (longOffsets_ ? 4 : 2));
    for (int i = 0; i < numGlyphs_; ++i) {
      const std::uint64_t from = GlyphOffset(loca, i), to = GlyphOffset(loca, i + 1);
      if (from > to) Refuse("glyph " + std::to_string(i) + " ends before it starts in 'loca'");
      glyf.Need(from, to - from);
    }
    loca_ = loca;
    glyf_ = glyf;
    outlines_.assign(static_cast<std::size_t>(numGlyphs_), Outline{});
    known_.assign(static_cast<std::size_t>(numGlyphs_), false);
    visiting_.assign(static_cast<std::size_t>(numGlyphs_), false);
    for (int i = 0; i < numGlyphs_; ++i) Build(i, 0);
  }

  std::uint64_t GlyphOffset(const Range& loca, int i) const {
    return longOffsets_ ? loca.U32(std::uint64_t(i) * 4) : loca.U16(std::uint64_t(i) * 2) * 2ull;
  }

  /// The bytes of glyph `g`, once CheckGlyphs has found them inside 'glyf'.
  Range Glyph(int g) const {
    const std::uint64_t from = GlyphOffset(loca_, g);
    return glyf_.Slice(from, GlyphOffset(loca_, g + 1) - from, g);
  }

  Outline Build(int g, int depth) {
    const auto index = static_cast<std::size_t>(g);
    if (known_[index]) return outlines_[index];
    if (visiting_[index]) Refuse("glyph " + std::to_string(g) + " is a component of itself");
    if (depth > FontFileCheck::kMaxCompositeDepth) {
      Refuse("composite glyphs nested more than " +
             std::to_string(FontFileCheck::kMaxCompositeDepth) + " deep");
    }
    visiting_[index] = true;
    const Range data = Glyph(g);
    Outline outline;
    if (data.size() > 0) {
      data.Need(0, 10);
      const int contours = data.S16(0);
      if (contours > 0) outline = Simple(data, contours);
      if (contours < 0) outline = Composite(data, depth);
    }
    if (outline.vertices > FontFileCheck::kMaxGlyphPoints) {
      Refuse("glyph " + std::to_string(g) + " expands to " + std::to_string(outline.vertices) +
             " outline points (at most " + std::to_string(FontFileCheck::kMaxGlyphPoints) + ")");
    }
    visiting_[index] = false;
    known_[index] = true;
    outlines_[index] = outline;
    return outline;
  }

  /// A simple glyph's points: how many, whether its last contour is one point alone, and where
  /// their flags start.
  struct Contours {
    int points = 0;
    bool lastAlone = false;
    std::uint64_t flagsAt = 0;
  };

  static Contours ReadContours(const Range& data, int contours) {
    int previous = -1, last = -1;  // the last points of the last two contours read
    for (int k = 0; k < contours; ++k) {
      const int end = data.U16(10 + 2 * std::uint64_t(k));
      if (k > 0 && end <= last) Refuse("contour ends out of order");
      previous = last;
      last = end;
    }
    Contours read{last + 1, last == previous + 1, 10 + 2 * std::uint64_t(contours)};
    // Real glyphs have hundreds of points; tens of thousands would overflow the rasterizer's sums.
    if (read.points > 32767) Refuse("a glyph of " + std::to_string(read.points) + " points");
    read.flagsAt += 2 + data.U16(read.flagsAt);  // the instructions
    return read;
  }

  /// The next flag from `at` and how many of the `left` points it stands for.
  static std::pair<std::uint8_t, int> NextFlag(const Range& data, std::uint64_t& at, int left) {
    const std::uint8_t f = data.U8(at++);
    const int repeat = (f & 8) ? data.U8(at++) : 0;
    return {f, 1 + std::min(repeat, left - 1)};
  }

  /// The bytes of one point's coordinates: per axis one when short (x: bit 1, y: bit 2), none
  /// when the same as the last point's (x: bit 4, y: bit 5), else two.
  static int CoordinateBytes(std::uint8_t f) {
    return ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
  }

  /// Where the coordinates start, how many bytes they take, and the last point's flag.
  struct FlagSums {
    std::uint64_t coordinatesAt = 0;
    std::uint64_t coordinateBytes = 0;
    std::uint8_t last = 0;
  };

  /// A font has a few hundred thousand points, and few of their flags repeat: the flags are read
  /// eight at a time up to the next one that does.
  static FlagSums SumFlags(const Range& data, const Contours& contours) {
    constexpr std::uint64_t kEach = 0x0101010101010101;  // one in every byte
    FlagSums sums;
    std::uint64_t at = contours.flagsAt;
    for (int done = 0; done < contours.points;) {
      int plain = 0;  // flags without a repeat count at the start of the next eight bytes
      if (at + 8 <= data.size()) {
        const std::uint64_t word = data.Eight(at);
        const std::uint64_t repeats = word & (kEach << 3);
        plain = std::min(repeats == 0 ? 8 : std::countr_zero(repeats) / 8, contours.points - done);
        if (plain > 0) {
          // CoordinateBytes in every byte at once; each is at most 4, so one product adds them.
          const auto axis = [&](int shortBit, int sameBit) {
            const std::uint64_t isShort = word >> shortBit & kEach;
            return isShort + 2 * (~(word >> shortBit | word >> sameBit) & kEach);
          };
          const std::uint64_t mask =
              plain == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * plain)) - 1;
          sums.coordinateBytes += ((axis(1, 4) + axis(2, 5)) & mask) * kEach >> 56;
          sums.last = static_cast<std::uint8_t>(word >> (8 * (plain - 1)));
          done += plain;
          at += static_cast<std::uint64_t>(plain);
        }
      }
      if (plain == 8 || done == contours.points) continue;
      const auto [f, count] = NextFlag(data, at, contours.points - done);
      sums.coordinateBytes += static_cast<std::uint64_t>(count * CoordinateBytes(f));
      sums.last = f;
      done += count;
    }
    sums.coordinatesAt = at;
    return sums;
  }

  /// The largest coordinate magnitude of the points. Coordinates are deltas, kept as 16-bit
  /// values the way the rasterizer keeps them.
  double ReadExtent(const Range& data, const Contours& contours) {
    // The list is kept from glyph to glyph: only the largest glyph allocates.
    std::vector<std::uint8_t>& flags = flags_;
    flags.clear();
    std::uint64_t at = contours.flagsAt;
    while (static_cast<int>(flags.size()) < contours.points) {
      const auto [f, count] = NextFlag(data, at, contours.points - static_cast<int>(flags.size()));
      for (int k = 0; k < count; ++k) flags.push_back(f);
    }
    double extent = 0;
    for (const auto& [shortBit, sameBit] : {std::pair{2, 16}, std::pair{4, 32}}) {
      int value = 0;
      for (const std::uint8_t f : flags) {
        if (f & shortBit) {
          const int delta = data.U8(at++);
          value += (f & sameBit) ? delta : -delta;
        } else if (!(f & sameBit)) {
          value += data.S16(at);
          at += 2;
        }
        value = static_cast<std::int16_t>(value);
        extent = std::max(extent, std::abs(static_cast<double>(value)));
      }
    }
    return extent;
  }

  // The coordinates' bytes follow from the flags alone, so only a glyph that a composite uses
  // has them read.
  Outline Simple(const Range& data, int contours) {
    const Contours read = ReadContours(data, contours);
    const FlagSums flags = SumFlags(data, read);
    // Reading them names the first byte past the glyph's end.
    if (flags.coordinatesAt + flags.coordinateBytes > data.size()) (void)ReadExtent(data, read);
    // A contour that starts off the curve borrows its next point; a last one alone has none.
    if (read.lastAlone && !(flags.last & 1)) Refuse("the last contour is a lone off-curve point");
    return {read.points + 2 * std::int64_t(contours), 0, false};
  }

  // The extent of glyph `g`, which Build has checked.
  double Extent(int g) {
    Outline& outline = outlines_[static_cast<std::size_t>(g)];
    if (!outline.extentKnown) {
      const Range data = Glyph(g);
      outline.extent = ReadExtent(data, ReadContours(data, data.S16(0)));
      outline.extentKnown = true;
    }
    return outline.extent;
  }

  Outline Composite(const Range& data, int depth) {
    Outline total;
    std::uint64_t at = 10;
    for (bool more = true; more;) {
      const std::uint16_t flags = data.U16(at);
      const std::uint16_t component = data.U16(at + 2);
      at += 4;
      if (!(flags & 2)) Refuse("a composite glyph places a component by point numbers");
      double dx = 0, dy = 0;
      if (flags & 1) {
        dx = data.S16(at), dy = data.S16(at + 2);
        at += 4;
      } else {
        dx = static_cast<std::int8_t>(data.U8(at)), dy = static_cast<std::int8_t>(data.U8(at + 1));
        at += 2;
      }
      double a = 1, b = 0, c = 0, d = 1;  // the component's 2x2 transform, 2.14 fixed point
      const auto fixed = [&](std::uint64_t i) { return data.S16(i) / 16384.0; };
      if (flags & 8) {
        a = d = fixed(at);
        at += 2;
      } else if (flags & 0x40) {
        a = fixed(at), d = fixed(at + 2);
        at += 4;
      } else if (flags & 0x80) {
        a = fixed(at), b = fixed(at + 2), c = fixed(at + 4), d = fixed(at + 6);
        at += 8;
      }
      data.Need(0, at);
      if (component >= numGlyphs_)
        Refuse("a composite glyph names glyph " + std::to_string(component) + " of " +
               std::to_string(numGlyphs_));
      const Outline part = Build(component, depth + 1);
      const double extent = Extent(component);
      // The rasterizer scales by the column lengths as well, and stores the result in 16 bits.
      const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
      const double x = m * ((std::abs(a) + std::abs(c)) * extent + std::abs(dx));
      const double y = n * ((std::abs(b) + std::abs(d)) * extent + std::abs(dy));
      if (part.vertices > 0 && std::max(x, y) > 32767) {
        Refuse("a composite glyph moves or scales glyph " + std::to_string(component) +
               " beyond 16-bit coordinates");
      }
      total.vertices += part.vertices;
      total.extent = std::max({total.extent, x, y});
      if (total.vertices > FontFileCheck::kMaxGlyphPoints) return total;
      more = (flags & 0x20) != 0;
    }
    return total;
  }

  static void CheckCmap(const Range& cmap) {
    const std::uint16_t count = cmap.U16(2);
    cmap.Need(4, std::uint64_t(count) * 8);
    std::optional<std::uint32_t> chosen;  // the last Unicode record wins, as the rasterizer reads
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint64_t record = 4 + std::uint64_t(i) * 8;
      const std::uint16_t platform = cmap.U16(record), encoding = cmap.U16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
        chosen = cmap.U32(record + 4);
    }
    if (!chosen) Refuse("no Unicode character map");
    const Range sub = cmap.From(*chosen, "the 'cmap' subtable");
    const std::uint16_t format = sub.U16(0);
    switch (format) {
      case 0:
        sub.Need(0, std::max<std::uint16_t>(sub.U16(2), 6));
        return;
      case 6:
        sub.Need(0, 10 + 2 * std::uint64_t(sub.U16(8)));
        return;
      case 4:
        return CheckSegments(sub);
      case 12:
      case 13:
        sub.Need(0, 16 + 12 * std::uint64_t(sub.U32(12)));
        return;
      default:
        Refuse("'cmap' subtable format " + std::to_string(format) + " is not supported");
    }
  }

  /// Format 4: the rasterizer's binary search trusts the stored search parameters.
  static void CheckSegments(const Range& sub) {
    const std::uint16_t doubled = sub.U16(6);
    if (doubled == 0 || doubled % 2 != 0) Refuse("'cmap' format 4 with a bad segment count");
    const std::uint64_t segments = doubled / 2;
    sub.Need(0, 16 + 8 * segments);
    std::uint64_t power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    if (sub.U16(8) != 2 * power || sub.U16(10) != log || sub.U16(12) != 2 * (segments - power))
      Refuse("'cmap' format 4 search parameters do not match its " + std::to_string(segments) +
             " segments");
    for (std::uint64_t i = 0; i < segments; ++i) {
      const std::uint16_t end = sub.U16(14 + 2 * i), first = sub.U16(16 + 2 * segments + 2 * i);
      const std::uint64_t rangeAt = 16 + 6 * segments + 2 * i;
      const std::uint16_t rangeOffset = sub.U16(rangeAt);
      if (rangeOffset != 0 && first <= end)
        sub.Need(rangeAt + rangeOffset + 2 * std::uint64_t(end - first), 2);
    }
  }

  static void CheckKern(const Range& kern) {
    if (kern.U16(2) < 1) return;   // no subtables: nothing else is read
    if (kern.U16(8) != 1) return;  // not horizontal format 0: ignored
    kern.Need(18, 6 * std::uint64_t(kern.U16(10)));
  }

  /// The pair-adjustment lookups, read the way the rasterizer walks them for every pair.
  static void CheckGpos(const Range& gpos) {
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return;  // other versions are ignored
    const Range list = gpos.From(gpos.U16(8), "the GPOS lookup list");
    const std::uint16_t lookups = list.U16(0);
    for (std::uint16_t i = 0; i < lookups; ++i) {
      const Range lookup =
          list.From(list.U16(2 + 2 * std::uint64_t(i)), "GPOS lookup " + std::to_string(i));
      const std::uint16_t type = lookup.U16(0), subtables = lookup.U16(4);
      if (type != 2) continue;
      for (std::uint16_t s = 0; s < subtables; ++s) {
        const Range table = lookup.From(lookup.U16(6 + 2 * std::uint64_t(s)),
                                        "GPOS lookup " + std::to_string(i) + " subtable");
        const auto covered = CoverageMaxIndex(table.From(table.U16(2), "a GPOS coverage table"));
        if (!covered) continue;
        CheckPairSubtable(table, *covered);
      }
    }
  }

  /// The largest coverage index a glyph can get, or nullopt when no glyph is covered.
  static std::optional<std::int64_t> CoverageMaxIndex(const Range& coverage) {
    const std::uint16_t format = coverage.U16(0);
    const std::uint16_t count = coverage.U16(2);
    if (format == 1) {
      coverage.Need(4, 2 * std::uint64_t(count));
      if (count == 0) return std::nullopt;
      return count - 1;
    }
    if (format != 2) return std::nullopt;
    coverage.Need(4, 6 * std::uint64_t(count));
    std::optional<std::int64_t> most;
    for (std::uint16_t r = 0; r < count; ++r) {
      const std::uint64_t at = 4 + 6 * std::uint64_t(r);
      const int first = coverage.U16(at), last = coverage.U16(at + 2);
      if (last < first) continue;
      const std::int64_t top = std::int64_t(coverage.U16(at + 4)) + last - first;
      most = std::max(most.value_or(top), top);
    }
    return most;
  }

  static void CheckPairSubtable(const Range& table, std::int64_t maxIndex) {
    const std::uint16_t format = table.U16(0);
    if (format != 1 && format != 2) return;
    if (table.U16(4) != 4 || table.U16(6) != 0) return;  // value formats it does not read
    if (format == 1) {
      const std::uint16_t sets = table.U16(8);
      table.Need(10, 2 * std::uint64_t(maxIndex + 1));
      for (std::int64_t c = 0; c <= maxIndex; ++c) {
        const Range pairs = table.From(table.U16(10 + 2 * std::uint64_t(c)), "a GPOS pair set");
        const std::uint16_t count = pairs.U16(0);
        if (c < sets) pairs.Need(2, 4 * std::uint64_t(count));
      }
      return;
    }
    CheckClassDef(table.From(table.U16(8), "a GPOS class definition"));
    CheckClassDef(table.From(table.U16(10), "a GPOS class definition"));
    table.Need(16, 2 * std::uint64_t(table.U16(12)) * table.U16(14));
  }

  static void CheckClassDef(const Range& classes) {
    const std::uint16_t format = classes.U16(0);
    if (format == 1) classes.Need(6, 2 * std::uint64_t(classes.U16(4)));
    if (format == 2) classes.Need(4, 6 * std::uint64_t(classes.U16(2)));
  }

  Range file_;
  bool longOffsets_ = false;
  int numGlyphs_ = 0;
  Range loca_{{}, std::string()};  // both set by CheckGlyphs
  Range glyf_{{}, std::string()};
  std::vector<Outline> outlines_;
  std::vector<bool> known_;
  std::vector<bool> visiting_;
  std::vector<std::uint8_t> flags_;  // of the simple glyph whose extent is being read
};

}  // namespace

std::string FontFileCheck::Fault(std::span<const std::uint8_t> bytes) {
  try {
    Checker(bytes).Run();
    return {};
  } catch (const Refusal& refusal) {
    return refusal.why;
  }
}

}  // namespace engine
