/*
 * Tests sprites, cameras, lights and renderers as a scene uses them: geometry worked out from
 * textures, resources loaded by name, and the world's record of which components count. Most tests
 * build a Harness first, which supplies the world and a content folder, and then create objects or
 * write files into that folder. Destroyed objects leave only when the harness steps, so the checks
 * depend on where Step is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/Harness.hpp"

namespace engine {
namespace {

// Adds the build's generated resources as a further root. Tests that load them by name need these
// options; the others do with a plain Harness.
testing::HarnessOptions WithGeneratedContent() {
  testing::HarnessOptions options;
  options.extraResourceRoots = {std::filesystem::path(ARTILLERY_GENERATED_DIR) / "Resources"};
  return options;
}

TEST(SpriteTest, FromTextureCoversTheWholeTexture) {
  auto texture = std::make_shared<Texture2D>(200, 100);
  texture->SetName("tile");
  // At 50 pixels per unit, 200 x 100 pixels become 4 x 2 world units.
  const auto sprite = Sprite::FromTexture(texture, 50);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name(), "tile");
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect().width, 200);
  EXPECT_EQ(sprite->rect().height, 100);
  EXPECT_EQ(sprite->pivot().x, 0.5f);
  EXPECT_EQ(sprite->worldSize().x, 4.0f);
  EXPECT_EQ(sprite->worldSize().y, 2.0f);
  EXPECT_EQ(Sprite::FromTexture(nullptr), nullptr);

  const Sprite part(texture, Rect(50, 25, 100, 50), {0, 0}, 0);  // a bad scale falls back to 100
  EXPECT_EQ(part.pixelsPerUnit(), 100.0f);
  // The texture rectangle is in fractions of the texture: 50 / 200 = 0.25 across and 50 / 100 =
  // 0.5 in height.
  EXPECT_EQ(part.textureRect().x, 0.25f);
  EXPECT_EQ(part.textureRect().height, 0.5f);
}

TEST(RenderResourcesTest, GeneratedTexturesAndSpritesLoadByName) {
  testing::Harness harness(WithGeneratedContent());
  const auto cup = Resources::Load<Texture2D>("Images/Interface/UI/00Cup00");
  ASSERT_TRUE(cup);
  EXPECT_EQ(cup->name(), "00Cup00");
  EXPECT_EQ(cup->width(), 256);

  const auto frames = Resources::LoadAll<Sprite>("Sprites/Salut");
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front()->name(), "salut_00");
  // Loading a folder gives the sprites in name order, which an animation over the frames can rely
  // on.
  EXPECT_LT(frames[0]->name(), frames[1]->name());
  EXPECT_EQ(frames.front()->rect().width, static_cast<float>(frames.front()->texture()->width()));

  // The console's checkboxes are raw bytes that decode as images.
  const auto checkbox = Resources::LoadText("Image/checkbox_true");
  ASSERT_TRUE(checkbox);
  const auto image = Texture2D::FromImage(checkbox->bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 200);
}

TEST(RenderResourcesTest, AFileThatIsNoImageLoadsAsNullWithALogLine) {
  testing::Harness harness;
  std::filesystem::create_directories(harness.contentRoot() / "Resources");
  { std::ofstream(harness.contentRoot() / "Resources" / "broken.png") << "not an image"; }
  EXPECT_EQ(Resources::Load<Texture2D>("broken"), nullptr);
  EXPECT_TRUE(harness.LogContains("broken.png is no image")) << harness.LogText();
}

TEST(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  testing::Harness harness;
  EXPECT_EQ(Camera::main(), nullptr);
  // Created first, so picking by order alone, without the tag, would return this camera.
  auto* untagged = SceneObject::Create("Side")->AddComponent<Camera>();
  auto* first = SceneObject::Create("Main");
  first->SetTag("MainCamera");
  auto* main = first->AddComponent<Camera>();
  auto* second = SceneObject::Create("Other");
  second->SetTag("MainCamera");
  auto* other = second->AddComponent<Camera>();
  EXPECT_NE(untagged, nullptr);
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  // The camera itself stays enabled; its inactive object is enough to rule it out.
  second->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderComponentsTest, ListedRenderersFollowEnableActivationAndDestroy) {
  // The renderer's list is kept as components change, not searched for each frame: every way
  // in and out of it must keep it equal to the enabled renderers on active objects, in the
  // order of their objects.
  testing::Harness harness;
  auto listed = [] {
    std::vector<std::string> names;
    for (auto* r : World::Current().Listed<MeshRenderer>()) names.push_back(r->name());
    return names;
  };
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child");
  child->SetParent(parent);
  auto* late = SceneObject::Create("late");
  // Renderers are added in the order late, child, parent, the reverse of their objects, so a list
  // kept in order of adding would fail the check below.
  auto* lateRenderer = late->AddComponent<MeshRenderer>();
  child->AddComponent<MeshRenderer>();
  auto* parentRenderer = parent->AddComponent<MeshRenderer>();
  SceneObject::Create("plain")->AddComponent<Light>();
  EXPECT_EQ(listed(), (std::vector<std::string>{"parent", "child", "late"}));

  // Also takes the child off the list, although the child's own state is not touched.
  parent->SetActive(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"late"}));
  parent->SetActive(true);
  parentRenderer->SetEnabled(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"child", "late"}));
  parentRenderer->SetEnabled(true);
  // Destruction is deferred: the renderer stays listed until the next Step.
  Destroy(lateRenderer);
  EXPECT_EQ(listed(), (std::vector<std::string>{"parent", "child", "late"}));
  harness.Step();
  EXPECT_EQ(listed(), (std::vector<std::string>{"parent", "child"}));
  // Destroying the parent takes the child with it, which empties the list.
  Destroy(parent);
  harness.Step();
  EXPECT_TRUE(listed().empty());

  // Inside a creation batch a renderer counts before its OnCreate, as it always has.
  World::Current().BeginBatch();
  SceneObject::Create("batched")->AddComponent<MeshRenderer>();
  EXPECT_EQ(listed(), (std::vector<std::string>{"batched"}));
  World::Current().EndBatch();
  EXPECT_EQ(listed(), (std::vector<std::string>{"batched"}));
}

TEST(RenderComponentsTest, SceneFieldsBindResourcesByPath) {
  testing::Harness harness(WithGeneratedContent());
  // Scene files name textures and sprites by resource path.
  const auto scene = harness.contentRoot() / "scenes";
  std::filesystem::create_directories(scene);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadScene reads it.
  std::ofstream(scene / "Level.json") << R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "Plane", "color": [0.5, 1, 0.5], "texture": "Textures/Grass", "textureScale": [4, 4]}}]},
    {"name": "Spark", "components": [{"type": "SpriteRenderer", "fields": {
      "sprite": "Sprites/Salut/salut_03", "flipX": true}}]},
    {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 0.8}}]}
  ]})";
  harness.SetScenes({SceneEntry{"Level", scene / "Level.json", nullptr}});
  harness.LoadScene(0);
  auto* ground = SceneObject::Find("Ground")->GetComponent<MeshRenderer>();
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->mesh, PrimitiveMesh::Plane);
  ASSERT_TRUE(ground->material.mainTexture);
  // The texture's name is the last part of its resource path, "Textures/Grass".
  EXPECT_EQ(ground->material.mainTexture->name(), "Grass");
  EXPECT_EQ(ground->material.mainTextureScale.x, 4.0f);
  auto* spark = SceneObject::Find("Spark")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(spark->sprite);
  EXPECT_EQ(spark->sprite->name(), "salut_03");
  EXPECT_TRUE(spark->flipX);
  EXPECT_EQ(Light::main()->intensity, 0.8f);
}

}  // namespace
}  // namespace engine
