#pragma once
// A trajectory preview: a row of marker copies along a quadratic Bezier arc from the start
// point over a raised control point to the target. The arc is rebuilt, and the markers moved,
// only when the target moves. Hidden markers are parked at (-9999, -9999, -9999).

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "gameplay/Bezier3.hpp"

class SplineMove : public engine::Component {
 public:
  /// (scene) Start of the arc; empty = startPos (or the own position when that is zero).
  engine::Ref<engine::SceneObject> start;
  engine::Vector3 startPos;
  /// (scene) End of the arc; empty = targetPos.
  engine::Ref<engine::SceneObject> target;
  engine::Vector3 targetPos;
  /// (scene) Markers; 40 in scenes with a build index above 4. Expected to be at least 10.
  int SpheresCount = 0;
  engine::Vector3 targetLastPosition;
  /// The arc's control point.
  engine::Vector3 center;
  Bezier3 curve;
  /// Not used.
  float timer = 0.0f;
  /// (scene) Markers follow the arc.
  bool isPreviewEnabled = false;
  /// (scene) One marker.
  engine::TemplateRef sphereTemplate;
  /// (scene) Make the markers at start.
  bool displayPreview = false;
  std::vector<engine::Ref<engine::SceneObject>> spheres;

  /// Scene fields: "start", "startPos", "target", "targetPos", "SpheresCount",
  /// "isPreviewEnabled", "sphereTemplate", "displayPreview".
  void BindFields(engine::FieldBinder& binder) override;

  /// Rebuilds the arc: the control point is halfway from the own position to the target,
  /// raised by half their distance.
  void changeBezier();
  /// Makes the markers if there are none yet, and lets them follow the arc.
  void ShowPreview();
  /// Parks every marker out of sight.
  void HidePreview();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void MakeSpheres();
};
