/*
 * Turns a stream of Begin, control and End calls into rectangles for the GUI drawing calls. Open
 * groups sit on one shared stack: Begin takes a key from a counter and plans its children from the
 * record stored under that key, and each control takes the next rectangle and leaves its fresh
 * measure behind. End turns those measures into a new record and corrects the size noted in the
 * parent, so sizes travel from inner to outer groups. BeginPass must come before the layout calls
 * and EndPass after them, because EndPass makes the new records the ones the next pass reads.
 */
#include "engine/gui/GUILayout.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "engine/platform/Check.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"

namespace engine {
namespace {

constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// Size wishes of one child. WithOptions leaves min <= natural <= max on both axes, which CrossSize
// relies on when it clamps; the defaults describe an empty child with no upper limit.
struct Measure {
  Vector2 natural;
  Vector2 min;
  Vector2 max{kUnbounded, kUnbounded};
  bool expandWidth = false;
  bool expandHeight = false;
};

// What a closed group leaves for the next pass: `items` feed Plan, and `self` gives the group its
// place before its children are known. `vertical` keeps a plan from being reused after the
// direction under that key changed.
struct Record {
  bool vertical = true;
  std::vector<Measure> items;
  Measure self;     // what the group asked of its parent
  Measure content;  // scroll views: the measure of their content column
};

enum class FrameKind { Area, Group, Scroll };

struct Frame {
  FrameKind kind = FrameKind::Group;
  int key = 0;
  bool vertical = true;
  Rect rect;  // in the coordinates the children are drawn in
  std::vector<Rect> plan;
  std::vector<Measure> measured;
  float cursor = 0.0f;
  // Index of this group in the parent's `measured`, or -1 for areas, which take no place in a
  // parent.
  int parentIndex = -1;
  Measure options;  // the group's own options applied to an empty measure, for End
  std::vector<GUILayoutOption> ownOptions;
  // Marks the screen column opened implicitly, which EndArea refuses to close and EndPass closes
  // without complaint.
  bool root = false;
};

struct LayoutState {
  std::map<int, Record> previous;
  std::map<int, Record> current;
  std::vector<Frame> stack;
  // Last key handed out. A key depends only on how many groups were opened earlier in the pass, so
  // one extra group shifts the keys after it, and those groups may use another group's record for
  // a frame.
  int counter = 0;
};

LayoutState& L() {
  static LayoutState state;
  return state;
}

float Main(const Vector2& v, bool vertical) { return vertical ? v.y : v.x; }
float Cross(const Vector2& v, bool vertical) { return vertical ? v.x : v.y; }
bool ExpandMain(const Measure& m, bool vertical) {
  return vertical ? m.expandHeight : m.expandWidth;
}
bool ExpandCross(const Measure& m, bool vertical) {
  return vertical ? m.expandWidth : m.expandHeight;
}

// Applies the options in list order, so a later one overrides an earlier one for the same field,
// then repairs the limits. With natural and min at 80, MaxWidth(50) alone gives 50 for all three,
// while adding MinWidth(60) gives 60, because the minimum beats the maximum.
Measure WithOptions(Measure m, const std::vector<GUILayoutOption>& options) {
  bool fixedW = false, fixedH = false, maxW = false, maxH = false, minW = false, minH = false;
  for (const auto& o : options) {
    switch (o.type) {
      case GUILayoutOption::Type::Width:
        m.natural.x = m.min.x = m.max.x = o.value;
        m.expandWidth = false;
        fixedW = true;
        break;
      case GUILayoutOption::Type::Height:
        m.natural.y = m.min.y = m.max.y = o.value;
        m.expandHeight = false;
        fixedH = true;
        break;
      case GUILayoutOption::Type::MinWidth:
        m.min.x = o.value;
        minW = true;
        break;
      case GUILayoutOption::Type::MaxWidth:
        m.max.x = o.value;
        maxW = true;
        break;
      case GUILayoutOption::Type::MinHeight:
        m.min.y = o.value;
        minH = true;
        break;
      case GUILayoutOption::Type::MaxHeight:
        m.max.y = o.value;
        maxH = true;
        break;
      case GUILayoutOption::Type::ExpandWidth:
        m.expandWidth = o.value != 0.0f;
        break;
      case GUILayoutOption::Type::ExpandHeight:
        m.expandHeight = o.value != 0.0f;
        break;
    }
  }
  if (!fixedW && !maxW) m.max.x = m.expandWidth ? kUnbounded : std::max(m.natural.x, m.min.x);
  if (!fixedH && !maxH) m.max.y = m.expandHeight ? kUnbounded : std::max(m.natural.y, m.min.y);
  // An explicit maximum below the measured minimum wins, unless a minimum was given too.
  if (maxW && !minW) m.min.x = std::min(m.min.x, m.max.x);
  if (maxH && !minH) m.min.y = std::min(m.min.y, m.max.y);
  // Must precede the clamps below, as std::clamp is undefined when the lower bound exceeds the
  // upper one.
  m.max.x = std::max(m.max.x, m.min.x);
  m.max.y = std::max(m.max.y, m.min.y);
  m.natural.x = std::clamp(m.natural.x, m.min.x, m.max.x);
  m.natural.y = std::clamp(m.natural.y, m.min.y, m.max.y);
  return m;
}

// The minimum starts equal to the natural size, so a control shrinks only when an option lowers
// its minimum. A fixed size in the style turns off its stretching on that axis.
Measure FromStyle(const GUIContent& content, const GUIStyle& style,
                  const std::vector<GUILayoutOption>& options) {
  Measure m;
  m.natural = style.CalcSize(content);
  m.min = m.natural;
  m.expandWidth = style.stretchWidth && style.fixedWidth <= 0.0f;
  m.expandHeight = style.stretchHeight && style.fixedHeight <= 0.0f;
  return WithOptions(m, options);
}

// Sizes along the main axis: minimum when short of space, between minimum and natural when
// a little short, natural plus an even share of the rest for expanding children otherwise.
std::vector<float> Distribute(const std::vector<Measure>& items, bool vertical, float length) {
  const std::size_t n = items.size();
  std::vector<float> sizes(n, 0.0f);
  const float free = length - GUILayout::kSpacing * static_cast<float>(n > 0 ? n - 1 : 0);
  float sumMin = 0.0f, sumNatural = 0.0f;
  for (const auto& m : items) {
    sumMin += Main(m.min, vertical);
    sumNatural += Main(m.natural, vertical);
  }
  if (free <= sumMin) {
    for (std::size_t i = 0; i < n; ++i) sizes[i] = Main(items[i].min, vertical);
    return sizes;
  }
  // Two children with minimum 20 and natural 40 in a length of 64 have 60 to share between sums of
  // 40 and 80, so t is 0.5 and each gets 30.
  if (free <= sumNatural) {
    const float t = sumNatural > sumMin ? (free - sumMin) / (sumNatural - sumMin) : 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
      const float lo = Main(items[i].min, vertical);
      sizes[i] = lo + (Main(items[i].natural, vertical) - lo) * t;
    }
    return sizes;
  }
  for (std::size_t i = 0; i < n; ++i) sizes[i] = Main(items[i].natural, vertical);
  float extra = free - sumNatural;
  // Repeats because a child that hits its maximum leaves part of its share over. With 60 extra,
  // two children at 20 and a maximum of 30 on the first, round one adds 10 and 30, and round two
  // gives the last 20 to the second. The threshold ends the loop on rounding leftovers.
  while (extra > 0.01f) {
    std::vector<std::size_t> growing;
    for (std::size_t i = 0; i < n; ++i) {
      if (ExpandMain(items[i], vertical) && sizes[i] < Main(items[i].max, vertical))
        growing.push_back(i);
    }
    if (growing.empty()) break;
    const float share = extra / static_cast<float>(growing.size());
    for (std::size_t i : growing) {
      const float add = std::min(share, Main(items[i].max, vertical) - sizes[i]);
      sizes[i] += add;
      extra -= add;
    }
  }
  return sizes;
}

// Only an expanding child follows the space across the group, within its limits: a maximum of 200
// in 300 gives 200. Others keep their natural size even when it exceeds the group.
float CrossSize(const Measure& m, bool vertical, float available) {
  const float lo = Cross(m.min, vertical), hi = Cross(m.max, vertical);
  return ExpandCross(m, vertical) ? std::clamp(available, lo, hi) : Cross(m.natural, vertical);
}

std::vector<Rect> Plan(const Rect& r, bool vertical, const std::vector<Measure>& items) {
  const auto sizes = Distribute(items, vertical, vertical ? r.height : r.width);
  std::vector<Rect> rects;
  float pos = vertical ? r.y : r.x;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float cross = CrossSize(items[i], vertical, vertical ? r.width : r.height);
    rects.push_back(vertical ? Rect{r.x, pos, cross, sizes[i]} : Rect{pos, r.y, sizes[i], cross});
    pos += sizes[i] + GUILayout::kSpacing;
  }
  return rects;
}

Measure SelfMeasure(const std::vector<Measure>& items, bool vertical) {
  Measure m;
  float mainNatural = 0.0f, mainMin = 0.0f, crossNatural = 0.0f, crossMin = 0.0f;
  for (const auto& item : items) {
    mainNatural += Main(item.natural, vertical);
    mainMin += Main(item.min, vertical);
    crossNatural = std::max(crossNatural, Cross(item.natural, vertical));
    crossMin = std::max(crossMin, Cross(item.min, vertical));
  }
  const float gaps = GUILayout::kSpacing * static_cast<float>(items.empty() ? 0 : items.size() - 1);
  mainNatural += gaps;
  mainMin += gaps;
  m.natural = vertical ? Vector2{crossNatural, mainNatural} : Vector2{mainNatural, crossNatural};
  m.min = vertical ? Vector2{crossMin, mainMin} : Vector2{mainMin, crossMin};
  return m;
}

void BeginRoot();

Frame& Current() {
  if (L().stack.empty()) BeginRoot();
  return L().stack.back();
}

// Reserves the next place in the current group for a child of measure `m`.
Rect NextRect(const Measure& m, int* index = nullptr) {
  Frame& f = Current();
  const auto i = f.measured.size();
  f.measured.push_back(m);
  // Groups and scroll views keep this index so that PopFrame can replace the provisional measure
  // with the real one.
  if (index != nullptr) *index = static_cast<int>(i);
  Rect r;
  if (i < f.plan.size()) {
    r = f.plan[i];
  } else {
    const float crossAvailable = f.vertical ? f.rect.width : f.rect.height;
    const float cross = CrossSize(m, f.vertical, crossAvailable);
    const float size = Main(m.natural, f.vertical);
    const float start = i == 0 ? (f.vertical ? f.rect.y : f.rect.x) : f.cursor;
    r = f.vertical ? Rect{f.rect.x, start, cross, size} : Rect{start, f.rect.y, size, cross};
  }
  // Updated for planned children too, so that extra ones continue after them: a child at y 10 with
  // height 20 leaves the cursor at 34.
  f.cursor = (f.vertical ? r.yMax() : r.xMax()) + GUILayout::kSpacing;
  return r;
}

void PushFrame(FrameKind kind, bool vertical, const Rect& rect, int key, int parentIndex,
               std::vector<GUILayoutOption> options) {
  Frame f;
  f.kind = kind;
  f.key = key;
  f.vertical = vertical;
  f.rect = rect;
  f.parentIndex = parentIndex;
  f.ownOptions = std::move(options);
  auto it = L().previous.find(key);
  if (it != L().previous.end() && it->second.vertical == vertical)
    f.plan = Plan(rect, vertical, it->second.items);
  L().stack.push_back(std::move(f));
}

// Closes the top frame: records its children for the next frame and tells the parent its size.
Frame PopFrame(FrameKind expected, int vertical = -1) {
  auto& l = L();
  const bool matches = !l.stack.empty() && l.stack.back().kind == expected &&
                       (vertical < 0 || l.stack.back().vertical == (vertical == 1));
  if (!ENGINE_CHECK(matches, "GUILayout: End call does not match the open group") &&
      l.stack.empty())
    return {};
  Frame f = std::move(l.stack.back());
  l.stack.pop_back();
  Record record;
  record.vertical = f.vertical;
  record.items = f.measured;
  // Stored before the options are applied, so that BeginScrollView reads the height of the content
  // and not the size asked of the parent.
  record.content = SelfMeasure(f.measured, f.vertical);
  Measure self = record.content;
  // A scroll view may shrink to nothing, since its content scrolls, and expands both ways. Other
  // groups fill the width but keep the height of their content, unless their options say
  // otherwise.
  if (f.kind == FrameKind::Scroll) {
    self.min = {0, 0};
    self.expandWidth = self.expandHeight = true;
  } else {
    self.expandWidth = true;
    self.expandHeight = false;
  }
  self = WithOptions(self, f.ownOptions);
  record.self = self;
  l.current[f.key] = std::move(record);
  if (f.parentIndex >= 0 && !l.stack.empty()) {
    auto& parent = l.stack.back().measured;
    if (static_cast<std::size_t>(f.parentIndex) < parent.size()) {
      parent[static_cast<std::size_t>(f.parentIndex)] = self;
    }
  }
  return f;
}

// The recorded measure already includes the options of the previous pass, so `options` count only
// when there is no record; a changed option takes effect through PopFrame, one pass later.
Measure PreviousSelf(int key, const std::vector<GUILayoutOption>& options, bool scroll) {
  auto it = L().previous.find(key);
  if (it != L().previous.end()) return it->second.self;
  Measure m;
  m.expandWidth = true;
  m.expandHeight = scroll;
  return WithOptions(m, options);
}

void BeginGroupFrame(bool vertical, GUILayoutOptions options) {
  std::vector<GUILayoutOption> opts(options);
  Current();  // a group outside any area opens the screen column first
  const int key = ++L().counter;
  int index = -1;
  const Rect rect = NextRect(PreviousSelf(key, opts, false), &index);
  PushFrame(FrameKind::Group, vertical, rect, key, index, std::move(opts));
}

void BeginRoot() {
  const int key = ++L().counter;
  PushFrame(FrameKind::Area, true,
            {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, key,
            -1, {});
  L().stack.back().root = true;
}

}  // namespace

void GUILayout::BeginArea(const Rect& rect) {
  GUI::BeginGroup(rect);
  const int key = ++L().counter;
  // Children are placed from 0,0 because GUI::BeginGroup already received the area's position; a
  // parent index of -1 keeps the area out of any enclosing group.
  PushFrame(FrameKind::Area, true, {0, 0, std::abs(rect.width), std::abs(rect.height)}, key, -1,
            {});
}

void GUILayout::EndArea() {
  if (!ENGINE_CHECK(L().stack.empty() || !L().stack.back().root,
                    "GUILayout: EndArea without BeginArea"))
    return;
  PopFrame(FrameKind::Area);
  GUI::EndGroup();
}

void GUILayout::BeginWindowArea(const Rect& client) {
  const int key = ++L().counter;
  PushFrame(FrameKind::Area, true, client, key, -1, {});
}

void GUILayout::EndWindowArea() { PopFrame(FrameKind::Area); }

void GUILayout::BeginHorizontal(GUILayoutOptions options) { BeginGroupFrame(false, options); }
void GUILayout::BeginHorizontal(const GUIStyle& style, GUILayoutOptions options) {
  BeginGroupFrame(false, options);
  // Drawn before the children, so it lies behind them, and straight through GUI::Box, so it takes
  // no place in the layout.
  const Frame& f = L().stack.back();
  GUI::Box(f.rect, {}, style);
}
void GUILayout::EndHorizontal() { PopFrame(FrameKind::Group, 0); }
void GUILayout::BeginVertical(GUILayoutOptions options) { BeginGroupFrame(true, options); }
void GUILayout::BeginVertical(const GUIStyle& style, GUILayoutOptions options) {
  BeginGroupFrame(true, options);
  const Frame& f = L().stack.back();
  GUI::Box(f.rect, {}, style);
}
void GUILayout::EndVertical() { PopFrame(FrameKind::Group, 1); }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options) {
  std::vector<GUILayoutOption> opts(options);
  Current();
  const int key = ++L().counter;
  int index = -1;
  const Rect rect = NextRect(PreviousSelf(key, opts, true), &index);
  Measure content;
  if (auto it = L().previous.find(key); it != L().previous.end()) content = it->second.content;
  const float bar = GUI::Skin().verticalScrollbar.fixedWidth > 0
                        ? GUI::Skin().verticalScrollbar.fixedWidth
                        : 12.0f;
  // Uses the content height of the previous pass. In a 200 by 100 place with a 12 pixel bar,
  // content 300 high gives a view of 188 by 300, while content 80 high keeps the full 200.
  const float viewWidth = content.natural.y > rect.height ? rect.width - bar : rect.width;
  const Rect view{0, 0, std::max(0.0f, viewWidth), content.natural.y};
  const Vector2 scroll = GUI::BeginScrollView(rect, scrollPosition, view);
  // The column is at least as high as the visible place, so expanding children can fill it when
  // the content is short.
  PushFrame(FrameKind::Scroll, true, {0, 0, view.width, std::max(view.height, rect.height)}, key,
            index, std::move(opts));
  return scroll;
}

void GUILayout::EndScrollView() {
  PopFrame(FrameKind::Scroll);
  GUI::EndScrollView();
}

// Each call uses up a place in the group, so call it once per control.
Rect GUILayout::GetRect(const GUIContent& content, const GUIStyle& style,
                        GUILayoutOptions options) {
  return NextRect(FromStyle(content, style, std::vector<GUILayoutOption>(options)));
}

void GUILayout::Label(const GUIContent& content, GUILayoutOptions options) {
  Label(content, GUI::Skin().label, options);
}
void GUILayout::Label(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  GUI::Label(GetRect(content, style, options), content, style);
}
void GUILayout::Box(const GUIContent& content, GUILayoutOptions options) {
  Box(content, GUI::Skin().box, options);
}
void GUILayout::Box(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  GUI::Box(GetRect(content, style, options), content, style);
}
bool GUILayout::Button(const GUIContent& content, GUILayoutOptions options) {
  return Button(content, GUI::Skin().button, options);
}
bool GUILayout::Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
  return GUI::Button(GetRect(content, style, options), content, style);
}
bool GUILayout::RepeatButton(const GUIContent& content, GUILayoutOptions options) {
  return RepeatButton(content, GUI::Skin().button, options);
}
bool GUILayout::RepeatButton(const GUIContent& content, const GUIStyle& style,
                             GUILayoutOptions options) {
  return GUI::RepeatButton(GetRect(content, style, options), content, style);
}
bool GUILayout::Toggle(bool value, const GUIContent& content, GUILayoutOptions options) {
  return Toggle(value, content, GUI::Skin().toggle, options);
}
bool GUILayout::Toggle(bool value, const GUIContent& content, const GUIStyle& style,
                       GUILayoutOptions options) {
  return GUI::Toggle(GetRect(content, style, options), value, content, style);
}
float GUILayout::HorizontalSlider(float value, float left, float right, GUILayoutOptions options) {
  const GUIStyle& track = GUI::Skin().horizontalSlider;
  return GUI::HorizontalSlider(GetRect({}, track, options), value, left, right, track,
                               GUI::Skin().horizontalSliderThumb);
}

// The gap is a child of its own and gets the usual spacing on both sides: Space(10) between two
// controls puts them 4 + 10 + 4 = 18 pixels apart.
void GUILayout::Space(float pixels) {
  const bool vertical = Current().vertical;
  Measure m;
  m.natural = m.min = m.max = vertical ? Vector2{0, pixels} : Vector2{pixels, 0};
  NextRect(m);
}

void GUILayout::FlexibleSpace() {
  const bool vertical = Current().vertical;
  Measure m;
  // Natural and minimum size stay zero, so it takes nothing in a full group, and several of them
  // share the rest evenly.
  m.max = {kUnbounded, kUnbounded};
  (vertical ? m.expandHeight : m.expandWidth) = true;
  NextRect(m);
}

// Restarting the counter gives the same sequence of calls the same keys as before; `previous` is
// left alone because this pass still reads it.
void GUILayout::BeginPass() {
  auto& l = L();
  l.stack.clear();
  l.counter = 0;
  l.current.clear();
}

void GUILayout::EndPass() {
  auto& l = L();
  // Closes what is still open from the innermost outwards, so that each group reports its size
  // before its parent is recorded.
  while (!l.stack.empty()) {
    ENGINE_CHECK(l.stack.back().root, "GUILayout: a group was not closed in the GUI pass");
    const FrameKind kind = l.stack.back().kind;
    const bool wasArea = kind == FrameKind::Area && !l.stack.back().root;
    PopFrame(kind);
    if (wasArea) GUI::EndGroup();
  }
  l.previous = std::move(l.current);
  // A moved-from map has unspecified contents, so it is emptied explicitly.
  l.current.clear();
}

void GUILayout::Reset() { L() = LayoutState{}; }

}  // namespace engine
