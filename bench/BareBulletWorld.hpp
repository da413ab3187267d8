#pragma once
// Bullet with nothing around it, set up the way the engine's physics world sets itself up: the
// baseline the engine's physics step is measured against. Balls of radius 0.5 and mass 1 on a
// ground plane at y = 0.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bench {

struct BareBulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
  btSphereShape sphere{0.5f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // the ground first

  /// n balls, ball i at `at(i)`.
  template <class At>
  BareBulletWorld(int n, At at) {
    world.setGravity(btVector3(0, -9.81f, 0));
    Add(0, &plane, btVector3(0, 0, 0));
    btVector3 inertia(0, 0, 0);
    sphere.calculateLocalInertia(1, inertia);
    for (int i = 0; i < n; ++i) Add(1, &sphere, at(i), inertia);
  }
  ~BareBulletWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  BareBulletWorld(const BareBulletWorld&) = delete;
  BareBulletWorld& operator=(const BareBulletWorld&) = delete;

  /// One step of `seconds`, as the engine makes it, without the contact callbacks an engine
  /// world in the same process installs (they are process-wide in Bullet).
  void Step(btScalar seconds) {
    const ContactStartedCallback started = gContactStartedCallback;
    const ContactEndedCallback ended = gContactEndedCallback;
    gContactStartedCallback = nullptr;
    gContactEndedCallback = nullptr;
    world.stepSimulation(seconds, 0, seconds);
    gContactStartedCallback = started;
    gContactEndedCallback = ended;
  }
  /// Manifolds that hold contact points.
  int Touching() const {
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
    }
    return touching;
  }

 private:
  void Add(btScalar mass, btCollisionShape* shape, const btVector3& at,
           const btVector3& inertia = btVector3(0, 0, 0)) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
};

}  // namespace bench
