/*
 * Builds a small physics scene for a test: the helpers create scene objects, place them, then
 * attach a collider and, except for the ground, a rigid body. They return raw pointers so a test
 * can fetch components and change them before the first step.
 */
#pragma once
// A harness whose frames are exactly one fixed step long, and builders for physics objects.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/Harness.hpp"

namespace engine {

class PhysicsTest : public ::testing::Test {
 protected:
  static testing::HarnessOptions OneStepFrames() {
    testing::HarnessOptions options;
    options.frameSeconds = 0.02;
    return options;
  }

  SceneObject* Ground() {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->AddComponent<PlaneCollider>();
    return ground;
  }

  // The position is the box's centre, so a box of the default size stands on the ground when its y
  // is 0.5.
  SceneObject* Box(const char* name, const Vector3& at, float mass = 1,
                   const Vector3& size = Vector3::one()) {
    SceneObject* box = SceneObject::Create(name);
    box->transform().SetPosition(at);
    box->AddComponent<BoxCollider>()->SetSize(size);
    box->AddComponent<Rigidbody>()->SetMass(mass);
    return box;
  }

  SceneObject* Ball(const char* name, const Vector3& at, float radius = 0.5f, float mass = 1) {
    SceneObject* ball = SceneObject::Create(name);
    ball->transform().SetPosition(at);
    ball->AddComponent<SphereCollider>()->SetRadius(radius);
    ball->AddComponent<Rigidbody>()->SetMass(mass);
    return ball;
  }

  // gtest constructs a new fixture for each test, so no two tests share a harness.
  testing::Harness harness{OneStepFrames()};
};

}  // namespace engine
