// The same shot gives the same game: a fixed number of fixed-length frames after one shot,
// every transform of the scene hashes to one constant.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "GameplayTestScene.hpp"
#include "engine/core/Scenes.hpp"

namespace {

// FNV-1a over the exact bits of every position, rotation and scale, objects in scene order and
// children depth-first, so that any change of the motion, however small, changes the hash.
class TransformHash {
 public:
  void Add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xffu;
      hash_ *= 1099511628211ull;
    }
  }
  void Add(const engine::Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const engine::SceneObject& object) {
    const auto& t = object.transform();
    Add(t.localPosition());
    const auto q = t.localRotation();
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
    Add(t.localScale());
    for (const auto* child : object.children()) Add(*child);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

class DeterminismTest : public ::testing::Test, protected gameplay_test::LevelFixture {
 protected:
  void TearDown() override { Stop(); }

  std::uint64_t PlayAndHash() {
    setup.enemyHealth = 1000;  // the enemy stays, so its motion counts too
    setup.sliderValue = 0.6f;
    setup.arrow = {0.5f, 4, 5};
    setup.crates = {{2.5f, 0.5f, 6}, {-1.5f, 0.5f, 7}, {0, 0.5f, 9}};
    Start();
    TapFire();
    harness->Step(300);
    TransformHash hash;
    for (const auto* object : engine::Scenes::GetRootObjects()) hash.Add(*object);
    return hash.value();
  }
};

TEST_F(DeterminismTest, TheSameShotGivesTheSameTransforms) {
  // A change of behaviour (physics, the turn loop, the level above) must update this
  // constant knowingly, after checking that the new motion is the one intended.
  constexpr std::uint64_t kExpected = 0x341184dd3dfa9277ull;
  const std::uint64_t first = PlayAndHash();
  Stop();
  const std::uint64_t second = PlayAndHash();
  EXPECT_EQ(first, second) << "two runs of the same shot differ";
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(first));
  EXPECT_EQ(first, kExpected) << "hash of this run: " << text;
}

}  // namespace
