/*
 * The start step settles both end points, builds the arc and, with displayPreview, creates the
 * markers. Each update then reads the end points again and compares the target with
 * targetLastPosition; a difference rebuilds the arc and spreads the markers along it. Hiding moves
 * the markers away but keeps them in the list for reuse.
 */
#include "gameplay/SplineMove.hpp"

#include "engine/core/FieldBinder.hpp"
#include "engine/core/Scenes.hpp"

namespace {
const engine::Vector3 kParked{-9999, -9999, -9999};
}

void SplineMove::BindFields(engine::FieldBinder& binder) {
  binder.Field("start", start);
  binder.Field("startPos", startPos);
  binder.Field("target", target);
  binder.Field("targetPos", targetPos);
  binder.Field("SpheresCount", SpheresCount);
  binder.Field("isPreviewEnabled", isPreviewEnabled);
  binder.Field("sphereTemplate", sphereTemplate);
  binder.Field("displayPreview", displayPreview);
}

void SplineMove::MakeSpheres() {
  spheres.clear();
  for (int i = 0; i < SpheresCount; ++i) {
    // Without a template the list still gets its full number of entries, all empty, which is why
    // its users test each one.
    spheres.emplace_back(sphereTemplate ? engine::Instantiate(sphereTemplate, kParked,
                                                              engine::Quaternion::Identity())
                                        : nullptr);
  }
}

void SplineMove::OnStart() {
  // Overrides the scene's value, and must come before MakeSpheres reads it.
  if (engine::Scenes::GetActiveScene().buildIndex > 4) SpheresCount = 40;
  if (start) {
    startPos = start->transform().position();
  } else if (startPos == engine::Vector3::zero()) {
    startPos = transform().position();
  }
  if (target) targetPos = target->transform().position();
  changeBezier();
  if (displayPreview) {
    MakeSpheres();
  } else {
    isPreviewEnabled = false;
  }
  targetLastPosition = target ? target->transform().position() : targetPos;
}

void SplineMove::changeBezier() {
  const engine::Vector3 own = transform().position();
  const float d = (targetPos - own).magnitude();
  // From (0, 0, 0) to a target at (10, 0, 0), d is 10, the midpoint (5, 0, 0) and the control
  // point (5, 5, 0).
  center = engine::Vector3::MoveTowards(own, targetPos, d / 2) + engine::Vector3::up() * (d / 2);
  curve = Bezier3(startPos, center, targetPos);
}

void SplineMove::OnUpdate() {
  if (target) targetPos = target->transform().position();
  if (start && !(start->transform().position() == startPos))
    startPos = start->transform().position();
  const bool moved = !(targetPos == targetLastPosition);
  if (moved) changeBezier();
  // Leaves targetLastPosition alone, so a move made while the preview is off still counts as one
  // when it is on again, and the markers are then placed.
  if (!isPreviewEnabled) return;
  if (moved) {
    const int n = static_cast<int>(spheres.size());
    const int tenth = n / 10;
    // Fewer than 10 markers make tenth 0, which would divide by zero below; they are not moved.
    if (tenth > 0) {
      for (int i = 0; i < n; ++i) {
        if (spheres[static_cast<std::size_t>(i)]) {
          // With 40 markers tenth is 4, so the curve parameter rises by 0.025 from 0 to 0.975.
          spheres[static_cast<std::size_t>(i)]->transform().SetPosition(
              curve.GetPoint(static_cast<float>(i) * 0.1f / static_cast<float>(tenth)));
        }
      }
    }
  }
  targetLastPosition = target ? target->transform().position() : targetPos;
}

void SplineMove::ShowPreview() {
  // Repeated calls reuse the existing markers instead of adding a second set.
  if (spheres.empty()) MakeSpheres();
  isPreviewEnabled = true;
}

void SplineMove::HidePreview() {
  isPreviewEnabled = false;
  for (const auto& sphere : spheres) {
    if (sphere) sphere->transform().SetPosition(kParked);
  }
}
