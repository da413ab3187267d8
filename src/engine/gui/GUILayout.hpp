#pragma once
// Automatic placement of GUI controls in rows and columns.
//
// One GUI pass per frame, so there is no separate measuring pass: each group (area,
// horizontal, vertical, scroll view) is laid out from what its children measured in the
// previous frame, matched by the group's call order in the pass, together with the options.
// The first frame of a new layout (or one whose children changed) is therefore approximate:
// children missing from the record are placed one after another at their natural size. From
// the second frame on, positions are exact: natural sizes come from GUIStyle::CalcSize, are
// bounded by Min/Max options, shrink towards the minimum when the group is short of space, and
// expanding children (ExpandWidth/ExpandHeight, FlexibleSpace, stretching styles) share what
// is left, each up to its maximum. Children are 4 pixels apart; groups have no padding.
// Calls outside any area lay out in one screen-sized column per pass.

#include <initializer_list>
#include <vector>

#include "engine/gui/GUI.hpp"

namespace engine {

/// One sizing option of a layout call; make them with GUILayout::Width(...) and friends.
struct GUILayoutOption {
  enum class Type {
    Width,
    Height,
    MinWidth,
    MaxWidth,
    MinHeight,
    MaxHeight,
    ExpandWidth,
    ExpandHeight
  };
  Type type;
  float value;
};

using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

class GUILayout {
 public:
  /// Pixels between neighbouring children of a group.
  static constexpr float kSpacing = 4.0f;

  static GUILayoutOption Width(float pixels) { return {GUILayoutOption::Type::Width, pixels}; }
  static GUILayoutOption Height(float pixels) { return {GUILayoutOption::Type::Height, pixels}; }
  static GUILayoutOption MinWidth(float pixels) {
    return {GUILayoutOption::Type::MinWidth, pixels};
  }
  static GUILayoutOption MaxWidth(float pixels) {
    return {GUILayoutOption::Type::MaxWidth, pixels};
  }
  static GUILayoutOption MinHeight(float pixels) {
    return {GUILayoutOption::Type::MinHeight, pixels};
  }
  static GUILayoutOption MaxHeight(float pixels) {
    return {GUILayoutOption::Type::MaxHeight, pixels};
  }
  static GUILayoutOption ExpandWidth(bool expand) {
    return {GUILayoutOption::Type::ExpandWidth, expand ? 1.0f : 0.0f};
  }
  static GUILayoutOption ExpandHeight(bool expand) {
    return {GUILayoutOption::Type::ExpandHeight, expand ? 1.0f : 0.0f};
  }

  /// A fixed area (GUI coordinates of the current group); children stack vertically in it.
  static void BeginArea(const Rect& rect);
  static void EndArea();
  static void BeginHorizontal(GUILayoutOptions options = {});
  static void BeginHorizontal(const GUIStyle& style, GUILayoutOptions options = {});
  static void EndHorizontal();
  static void BeginVertical(GUILayoutOptions options = {});
  static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
  static void EndVertical();
  /// A scroll view filling its place; its content stacks vertically.
  static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
  static void EndScrollView();

  static void Label(const GUIContent& content, GUILayoutOptions options = {});
  static void Label(const GUIContent& content, const GUIStyle& style,
                    GUILayoutOptions options = {});
  static void Box(const GUIContent& content, GUILayoutOptions options = {});
  static void Box(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
  static bool Button(const GUIContent& content, GUILayoutOptions options = {});
  static bool Button(const GUIContent& content, const GUIStyle& style,
                     GUILayoutOptions options = {});
  static bool RepeatButton(const GUIContent& content, GUILayoutOptions options = {});
  static bool RepeatButton(const GUIContent& content, const GUIStyle& style,
                           GUILayoutOptions options = {});
  static bool Toggle(bool value, const GUIContent& content, GUILayoutOptions options = {});
  static bool Toggle(bool value, const GUIContent& content, const GUIStyle& style,
                     GUILayoutOptions options = {});
  static float HorizontalSlider(float value, float left, float right,
                                GUILayoutOptions options = {});
  /// A gap of `pixels` along the group's direction.
  static void Space(float pixels);
  /// A gap that takes whatever the group has left.
  static void FlexibleSpace();

  /// The rectangle the next control of the current group gets, for a control of this style
  /// and content; for custom controls drawn with GUI calls.
  static Rect GetRect(const GUIContent& content, const GUIStyle& style,
                      GUILayoutOptions options = {});

  /// Pass hooks, run by GUI::BeginPass / EndPass.
  static void BeginPass();
  static void EndPass();
  /// Forgets every record of earlier frames.
  static void Reset();

 private:
  friend class GUI;
  // A window's client area: laid out like an area, but in the window's own coordinates.
  static void BeginWindowArea(const Rect& client);
  static void EndWindowArea();
};

}  // namespace engine
