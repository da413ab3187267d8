// The desktop backend in a real window on a virtual X display that the test starts itself:
// pixels are read back from the GL frame buffer, input arrives as SDL events.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XvfbServer.hpp"
#include "engine/backend/DesktopBackend.hpp"
#include "engine/backend/DrawListRasterizer.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/gui/DrawList.hpp"
#include "engine/gui/Font.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Quality.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/Harness.hpp"

namespace {

using engine::Color;
using engine::Color32;
using engine::DesktopBackend;
using engine::DrawEntry;
using engine::DrawKind;
using engine::DrawList;
using engine::FramePixels;
using engine::Input;
using engine::KeyCode;
using engine::Rect;
using engine::Vector2;

// Size of the window and of the GUI's coordinate space alike. Many expected positions below are
// worked out from it, so changing it means working them out again.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Apply() has to come last: the backend uploads a texture's pixels as they were at the latest
// Apply().
std::shared_ptr<engine::Texture2D> Solid(int w, int h, Color c) {
  auto t = std::make_shared<engine::Texture2D>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
  }
  t->Apply();
  return t;
}

// The kind is Box because a box with a null texture is still filled with its tint, while a label
// without a texture gets no background.
DrawEntry Quad(Rect rect, engine::TexturePtr texture, Color tint = Color::white()) {
  DrawEntry e;
  e.kind = DrawKind::Box;
  e.rect = rect;
  e.texture = std::move(texture);
  e.tint = tint;
  return e;
}

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 3) {
  // Alpha is not compared. A channel may be off by the tolerance itself: with 3, a 125 passes for
  // an expected 128 and a 124 does not.
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
  }
  return ::testing::AssertionSuccess();
}

// Coordinates are window pixels counted from the top. The window id stays 0 here, since only the
// fixture knows the window; Push() fills it in.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(bool down, SDL_Keycode key) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}

// One virtual X server is shared by the whole suite through the static members, while each test
// opens and closes its own window on it. Input and Screen hold global state, so SetUp() resets
// both before a backend is created.
class DesktopBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both variables must be set before SDL starts: this one spares the tests a sound device, and
    // DISPLAY leads the window to the virtual server.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    server_ = enginetest::XvfbServer::Start(&serverError_);
    if (server_) setenv("DISPLAY", server_->display().c_str(), 1);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so without Xvfb each test
    // fails with the server's reason instead of using a null backend.
    ASSERT_TRUE(server_) << "window tests need Xvfb: " << serverError_;
    Input::Reset();
    engine::Screen::Reset();
    std::string error;
    backend_ = DesktopBackend::Create({kWidth, kHeight, "test", false, true}, &error);
    ASSERT_TRUE(backend_) << error;
    Drain();
  }
  void TearDown() override { backend_.reset(); }

  // Events of the window's own start (shown, focus, pointer enter), then a clean frame.
  void Drain() {
    backend_->PollEvents();
    Input::BeginFrame();
    // The first call takes in what was polled, as in Push(); the second moves past it, so states
    // that last one frame do not leak into the test.
    Input::BeginFrame();
  }

  // Sends the event through SDL's real queue and then starts one input frame. Each call is
  // therefore a frame of its own: a "down" or "up" state can be checked after the call that caused
  // it and is over after the next. The result is PollEvents()' own, false when the loop should
  // end.
  bool Push(SDL_Event event) {
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
      // Only mouse button events are given the window's id here; a test that sends another event
      // needing one must set it itself.
      event.button.windowID = SDL_GetWindowID(backend_->sdlWindow());
    }
    SDL_PushEvent(&event);
    const bool open = backend_->PollEvents();
    Input::BeginFrame();
    return open;
  }

  // Returns the window's pixels, so the size follows the window and not the screen: after a resize
  // to 800 x 800 the picture is 800 x 800.
  FramePixels RenderAndRead(const DrawList& list) {
    backend_->Render(list);
    return backend_->ReadPixels();
  }

  static inline std::unique_ptr<enginetest::XvfbServer> server_;
  static inline std::string serverError_;
  std::unique_ptr<DesktopBackend> backend_;
};

TEST_F(DesktopBackendTest, WindowSizeIsTheScreenSizeAndTheMouseEmulatesTouch) {
  EXPECT_EQ(engine::Screen::width(), kWidth);
  EXPECT_EQ(engine::Screen::height(), kHeight);
  EXPECT_FALSE(backend_->glVersion().empty());
  EXPECT_TRUE(Input::mouseEmulatesTouch());
  EXPECT_FALSE(backend_->headless());
  const FramePixels pixels = RenderAndRead(DrawList{});
  EXPECT_EQ(pixels.width, kWidth);
  EXPECT_EQ(pixels.height, kHeight);
}

TEST_F(DesktopBackendTest, DrawListLandsOnTheRightPixels) {
  const auto white = Solid(4, 4, Color::white());
  // Rows go up: bottom row red, green; top row blue, white.
  auto pattern = std::make_shared<engine::Texture2D>(2, 2);
  pattern->SetPixel(0, 0, Color::red());
  pattern->SetPixel(1, 0, Color::green());
  pattern->SetPixel(0, 1, Color::blue());
  pattern->SetPixel(1, 1, Color::white());
  pattern->Apply();
  // 9x9: a 3-pixel red frame around green, drawn as nine slices with 3-pixel borders.
  auto framed = Solid(9, 9, Color::red());
  for (int y = 3; y < 6; ++y) {
    for (int x = 3; x < 6; ++x) framed->SetPixel(x, y, Color::green());
  }
  framed->Apply();

  DrawList list;
  list.Add(Quad({100, 50, 200, 100}, white, Color::red()));
  list.Add(Quad({400, 100, 200, 200}, pattern));
  // The clip leaves only x 700 to 750 and y 100 to 150 of the quad, so (720, 120) is red and (800,
  // 200) stays black.
  DrawEntry clipped = Quad({700, 100, 200, 200}, white, Color::red());
  clipped.hasClip = true;
  clipped.clip = {700, 100, 50, 50};
  list.Add(clipped);
  DrawEntry turned = Quad({900, 100, 200, 20}, white, Color::blue());
  // The bar turns about its centre (1000, 110) and then covers x 990 to 1010 and y 10 to 210. That
  // puts (1000, 50) inside it and leaves (920, 110) out.
  turned.rotation = 90;
  list.Add(turned);
  DrawEntry sliced = Quad({100, 300, 120, 120}, framed);
  // The borders keep their 3 pixels on the 120-pixel target, so the green centre begins at x =
  // 103. Stretched plainly, the red frame would be 40 pixels wide and (125, 360) would be red.
  sliced.border = {3, 3, 3, 3};
  list.Add(sliced);
  DrawEntry mirrored = Quad({400, 400, 200, 200}, pattern);
  mirrored.flipX = true;
  list.Add(mirrored);
  DrawEntry sub = Quad({700, 400, 100, 100}, pattern);
  sub.uv = {0.5f, 0.5f, 0.5f, 0.5f};  // the top-right texel only
  list.Add(sub);
  list.Add(Quad({900, 400, 100, 100}, nullptr, Color::green()));  // no texture: a solid box
  DrawEntry front = Quad({1100, 400, 100, 100}, nullptr, Color::red());
  front.depth = 0;
  DrawEntry back = Quad({1100, 400, 100, 100}, nullptr, Color::blue());
  back.depth = 1;  // added later but deeper: drawn first, under the red one
  list.Add(front);
  list.Add(back);
  DrawEntry label = Quad({900, 550, 100, 100}, nullptr, Color::red());
  label.kind = DrawKind::Label;  // other kinds without a texture have no background
  list.Add(label);
  list.OrderBackToFront();  // as the GUI leaves its list
  const FramePixels pixels = RenderAndRead(list);

  const Color32 black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
      full{255, 255, 255};
  struct Case {
    const char* what;
    int x, y;
    Color32 expected;
  };
  // Points on the 2 x 2 pattern lie at the middle of a texel's area, where filtering mixes in no
  // neighbour: each texel covers 100 pixels, so the first one of the quad at x = 400 is centred on
  // 450. The red box is probed on both sides of its edge, since it spans x 100 to 299 and y 50 to
  // 149.
  const Case cases[] = {
      {"inside the red box", 150, 80, red},
      {"just outside the red box", 99, 49, black},
      {"just inside the red box's far corner", 299, 149, red},
      {"texture top-left shows the top row", 450, 150, blue},
      {"texture top-right", 550, 150, full},
      {"texture bottom-left shows the bottom row", 450, 250, red},
      {"texture bottom-right", 550, 250, green},
      {"inside the clip", 720, 120, red},
      {"clipped away", 800, 200, black},
      {"rotated bar runs down", 1000, 50, blue},
      {"rotated bar no longer runs across", 920, 110, black},
      {"nine-slice border keeps its pixels", 101, 360, red},
      {"nine-slice centre stretches", 125, 360, green},
      {"mirrored texture: top-left shows top-right", 450, 450, full},
      {"mirrored texture: bottom-right shows bottom-left", 550, 550, red},
      {"uv sub-rectangle", 750, 450, full},
      {"box without a texture", 950, 450, green},
      {"lower depth on top", 1150, 450, red},
      {"label without a texture", 950, 600, black},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(pixels.At(c.x, c.y), c.expected)) << c.what;
}

TEST_F(DesktopBackendTest, TextIsDrawnFromTheFontsGlyphs) {
  const auto font = engine::Font::Default();
  ASSERT_TRUE(font->hasGlyphs()) << "the DejaVu fonts are needed (fonts-dejavu-core)";
  DrawEntry label;
  label.kind = DrawKind::Label;
  label.rect = {100, 100, 600, 100};
  label.text = "HHHH";
  label.font = font;
  label.fontSize = 48;
  // Measured with the same font and size as the label, so the counts below know exactly which
  // block the glyphs may cover.
  const engine::Vector2 size = font->Measure(label.text, label.fontSize);
  label.textRect = {100, 100, size.x, size.y};
  label.textColor = Color::white();
  DrawList list;
  list.Add(label);
  const FramePixels pixels = RenderAndRead(list);

  int inside = 0, outside = 0;
  for (int y = 80; y < 220; ++y) {
    for (int x = 80; x < 800; ++x) {
      // Counts a pixel as lit from just over half brightness, so faint antialiased edges are left
      // out. The block gets one extra pixel on the right and at the bottom because its measured
      // size need not be whole.
      const bool lit = pixels.At(x, y).r > 128;
      const bool inBlock = x >= 100 && x < 100 + size.x + 1 && y >= 100 && y < 100 + size.y + 1;
      (inBlock ? inside : outside) += lit ? 1 : 0;
    }
  }
  // Four H's of 48 pixels: thousands of lit pixels, all within the text block.
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
  // The gap between the first H's stems, above the bar, stays dark: glyphs are not boxes.
  const engine::GlyphBitmap h = font->Rasterize(U'H', label.fontSize);
  // Checks the glyph bitmap itself first: a quarter of the way down and halfway across, an H must
  // be empty. Otherwise the dark pixel expected on screen would prove nothing.
  ASSERT_EQ(h.alpha[static_cast<std::size_t>(h.height / 4 * h.width + h.width / 2)], 0);
  // Glyph offsets count from the baseline, which lies one ascent below the top of the text block.
  // Adding offsetX and offsetY gives the bitmap's top-left corner on screen.
  const int baseline = static_cast<int>(std::round(100 + font->Ascent(label.fontSize)));
  EXPECT_LT(pixels.At(100 + h.offsetX + h.width / 2, baseline + h.offsetY + h.height / 4).r, 60);
  EXPECT_GT(pixels.At(100 + h.offsetX + 1, baseline + h.offsetY + h.height / 4).r, 200)
      << "the left stem";
}

TEST_F(DesktopBackendTest, TexturesAreUploadedAgainOnlyAfterApplyAndDroppedWhenGone) {
  auto texture = Solid(8, 8, Color::red());
  DrawList list;
  list.Add(Quad({0, 0, 100, 100}, texture));
  EXPECT_TRUE(Near(RenderAndRead(list).At(50, 50), {255, 0, 0}));

  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, Color::blue());
  }
  // SetPixel() alone changes only the texture's own pixels, so the same list still shows the red
  // ones uploaded before.
  EXPECT_TRUE(Near(RenderAndRead(list).At(50, 50), {255, 0, 0}))
      << "pixels reach the screen after Apply()";
  texture->Apply();
  EXPECT_TRUE(Near(RenderAndRead(list).At(50, 50), {0, 0, 255}));

  // Compared with the count before the drop, not with a fixed number, so other textures the
  // backend may hold do not matter.
  const std::size_t held = backend_->gpuTextureCount();
  // The list's entry shares ownership of the texture, so both the list and the local pointer must
  // let go. The GPU copy is checked after one more render.
  list.Clear();
  texture.reset();
  RenderAndRead(list);
  EXPECT_EQ(backend_->gpuTextureCount(), held - 1);
}

TEST_F(DesktopBackendTest, MasterTextureLimitHalvesTexturesAsTheyAreUploaded) {
  // 2 x 2 texels over a 200-pixel quad: at full size the quarters keep their colours; one level
  // of limit leaves a single texel, the average of the four.
  auto pattern = std::make_shared<engine::Texture2D>(2, 2);
  pattern->SetPixel(0, 0, Color::red());
  pattern->SetPixel(1, 0, Color::green());
  pattern->SetPixel(0, 1, Color::blue());
  pattern->SetPixel(1, 1, Color::white());
  pattern->Apply();
  DrawList list;
  list.Add(Quad({400, 100, 200, 200}, pattern));
  // Each channel is full in two of the four texels, its own colour and white: 2 * 255 / 4 = 127.5,
  // rounded to 128.
  const Color32 average{128, 128, 128};

  engine::Quality::Reset();
  FramePixels pixels = RenderAndRead(list);
  EXPECT_TRUE(Near(pixels.At(450, 250), {255, 0, 0}));
  EXPECT_TRUE(Near(pixels.At(550, 150), {255, 255, 255}));

  // The texture is not applied again here, so the change of limit alone has to bring about the new
  // upload.
  engine::Quality::SetMasterTextureLimit(1);
  pixels = RenderAndRead(list);
  EXPECT_TRUE(Near(pixels.At(450, 250), average)) << "a new limit uploads the texture again";
  EXPECT_TRUE(Near(pixels.At(550, 150), average));

  engine::Quality::SetMasterTextureLimit(0);
  EXPECT_TRUE(Near(RenderAndRead(list).At(450, 250), {255, 0, 0})) << "and back to full size";
  // The limit is global and would otherwise carry over to whatever test runs next.
  engine::Quality::Reset();
}

TEST_F(DesktopBackendTest, MainCameraSeesLitMeshesAndSprites) {
  engine::testing::Harness harness;
  // The harness's virtual screen must not be the one the window reports.
  backend_.reset();
  // The first backend is reset beforehand because a plain assignment would destroy it only after
  // Create() had already opened the second window.
  backend_ = DesktopBackend::Create({kWidth, kHeight, "test", false, false});
  ASSERT_TRUE(backend_);

  auto* eye = engine::SceneObject::Create("Eye");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->transform().SetPosition({0, 0, -5});
  eye->AddComponent<engine::Camera>();
  auto* sun = engine::SceneObject::Create("Sun");
  sun->AddComponent<engine::Light>();  // shines along +z, straight at the cube's front
  auto* cube = engine::SceneObject::Create("Cube");
  cube->transform().SetLocalScale({2, 2, 2});
  cube->AddComponent<engine::MeshRenderer>()->material.color = Color::red();
  auto* hidden = engine::SceneObject::Create("Hidden");
  // The leaf's place mirrored, so if it were drawn it would cover x = 640 - 374 = 266, where the
  // sky is expected.
  hidden->transform().SetPosition({-3, 0, 0});
  auto* off = hidden->AddComponent<engine::MeshRenderer>();
  off->material.color = Color::white();
  off->SetEnabled(false);
  auto* leaf = engine::SceneObject::Create("Leaf");
  leaf->transform().SetPosition({3, 0, 0});
  auto* sprite = leaf->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite::FromTexture(Solid(10, 10, Color::green()), 10.0f);

  // Taken from the camera itself, so the checks hold whatever the default background is.
  const Color32 kSky = Color32::FromColor(eye->GetComponent<engine::Camera>()->backgroundColor);
  const FramePixels pixels = RenderAndRead(DrawList{});
  // 60 degrees of view over 720 pixels: x = 3 at a distance of 5 lands near 640 + 374.
  EXPECT_TRUE(Near(pixels.At(640, 360), {255, 0, 0})) << "the cube's lit front";
  EXPECT_TRUE(Near(pixels.At(1014, 360), {0, 255, 0})) << "the sprite";
  EXPECT_TRUE(Near(pixels.At(266, 360), kSky)) << "a disabled renderer draws nothing";
  EXPECT_TRUE(Near(pixels.At(5, 5), kSky)) << "the background";

  // Turned away from the light, the same face only gets the ambient share.
  sun->transform().SetEulerAngles({0, 180, 0});
  // Half a turn about y points the light along -z, away from the viewer's side of the cube. What
  // is left is about a quarter of full red, 64 of 255.
  EXPECT_TRUE(Near(RenderAndRead(DrawList{}).At(640, 360), {64, 0, 0}));
}

TEST_F(DesktopBackendTest, MouseButtonsBecomeMouseStateAndFingerZero) {
  ASSERT_TRUE(Push(MouseButton(true, SDL_BUTTON_LEFT, 100, 50)));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // SDL counts y from the top and Input from the bottom, so a press at y = 50 is read as 720 - 50
  // = 670.
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, kHeight - 50}));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, kHeight - 50}));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 140;
  motion.motion.y = 80;
  ASSERT_TRUE(Push(motion));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{140, kHeight - 80}));

  // The emulated touch outlives the release by one frame, in phase Ended. The next Push() starts a
  // new frame, and the count is then 0.
  ASSERT_TRUE(Push(MouseButton(false, SDL_BUTTON_LEFT, 140, 80)));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);

  // Other buttons are mouse only.
  ASSERT_TRUE(Push(MouseButton(true, SDL_BUTTON_RIGHT, 10, 10)));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::touchCount(), 0);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // SDL carries the wheel step twice, as a whole number and as a float; both are set so that they
  // agree.
  wheel.wheel.y = 1;
  wheel.wheel.preciseY = 1.0f;
  ASSERT_TRUE(Push(wheel));
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 1}));
}

TEST_F(DesktopBackendTest, RealFingersAreTouchesAndStopTheMouseEmulation) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // SDL's finger ids can be any number, while the game sees small ones counted from 0. Positions
  // come as fractions of the window from its top left: 0.25 * 1280 = 320, and y = 0.25 becomes 720
  // - 180 = 540 for the second finger.
  finger.tfinger.fingerId = 12345;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.5f;
  ASSERT_TRUE(Push(finger));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{320, 360}));
  EXPECT_FALSE(Input::mouseEmulatesTouch());

  SDL_Event second = finger;
  second.tfinger.fingerId = 999;
  second.tfinger.y = 0.25f;
  ASSERT_TRUE(Push(second));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{320, 540}));

  finger.type = SDL_FINGERUP;
  ASSERT_TRUE(Push(finger));
  // An unknown key changes no touch and serves only to move on by one frame, past the one in which
  // the lifted finger is still listed.
  ASSERT_TRUE(Push(Key(false, SDLK_UNKNOWN)));  // a frame later, finger 0 is gone
  ASSERT_EQ(Input::touchCount(), 1);
  // A touch's place in the list is not its finger id: the remaining finger moves to index 0 and
  // keeps id 1. The new finger below goes to index 1 with id 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // A new finger takes the lowest free id again.
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 777;
  ASSERT_TRUE(Push(finger));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(DesktopBackendTest, KeysMapToKeyCodes) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // SDLK_AC_BACK is Android's back button and shares Escape with the keyboard key.
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_BACKQUOTE, KeyCode::BackQuote},
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_7, KeyCode::Alpha7},
      {SDLK_F3, KeyCode::F3},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_SPACE, KeyCode::Space},
  };
  // Each key is released before the next is pressed, so no case inherits a held key from the one
  // before.
  for (const auto& c : cases) {
    ASSERT_TRUE(Push(Key(true, c.sdl)));
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    ASSERT_TRUE(Push(Key(false, c.sdl)));
    EXPECT_TRUE(Input::GetKeyUp(c.key)) << SDL_GetKeyName(c.sdl);
  }
  ASSERT_TRUE(Push(Key(true, SDLK_CAPSLOCK)));
  EXPECT_FALSE(Input::anyKeyDown()) << "keys the game has no code for are ignored";
  // A held key's repeats do not make it go down again.
  ASSERT_TRUE(Push(Key(true, SDLK_b)));
  // By this second push the first press is a frame old, so GetKeyDown() could only be true if the
  // repeat counted as a new press. GetKey() must still report the key as held.
  SDL_Event repeat = Key(true, SDLK_b);
  repeat.key.repeat = 1;
  ASSERT_TRUE(Push(repeat));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
  EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

TEST_F(DesktopBackendTest, ClosingTheWindowOrQuittingEndsTheLoop) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(backend_->sdlWindow());
  EXPECT_FALSE(Push(close));
  // The false belongs to the poll that met the close event and does not stick: the next poll
  // returns true again. A loop has to act on it at once.
  EXPECT_TRUE(backend_->PollEvents());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(Push(quit));
}

// The screens lay themselves out once: a resized window shows the same picture scaled with its
// aspect kept (black bars on the long side), and the pointer maps back through the same
// transform.
TEST_F(DesktopBackendTest, AResizedWindowLetterboxesThePictureAndMapsThePointerBack) {
  EXPECT_GE(backend_->samples(), 1) << "off-screen frame buffers";
  SDL_SetWindowSize(backend_->sdlWindow(), 800, 800);
  // An X window is resized asynchronously, so events are polled until the viewport follows. After
  // three seconds the loop gives up and the checks below fail instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (backend_->viewport().width != 800 && std::chrono::steady_clock::now() < deadline) {
    backend_->PollEvents();
    SDL_Delay(5);
  }
  // The screen keeps its size when the window changes, so GUI coordinates stay the same and only
  // the final picture is scaled.
  EXPECT_EQ(engine::Screen::width(), kWidth);
  EXPECT_EQ(engine::Screen::height(), kHeight);
  // 1280 x 720 into 800 x 800: scale 0.625, a 800 x 450 picture 175 px from the top.
  const auto v = backend_->viewport();
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 175);
  EXPECT_FLOAT_EQ(v.width, 800);
  EXPECT_FLOAT_EQ(v.height, 450);

  DrawList list;
  list.Add(Quad({0, 0, kWidth, kHeight}, Solid(2, 2, Color::white()), Color::blue()));
  list.Add(Quad({1180, 620, 100, 100}, Solid(2, 2, Color::white()), Color::red()));
  const FramePixels pixels = RenderAndRead(list);
  ASSERT_EQ(pixels.width, 800);
  ASSERT_EQ(pixels.height, 800);
  // The picture fills rows 175 to 624, so y = 100 and y = 700 fall in the bars above and below it.
  EXPECT_TRUE(Near(pixels.At(400, 100), {0, 0, 0})) << "bar above";
  EXPECT_TRUE(Near(pixels.At(400, 700), {0, 0, 0})) << "bar below";
  EXPECT_TRUE(Near(pixels.At(400, 400), {0, 0, 255})) << "the picture";
  // GUI (1230, 670) is window (768.75, 593.75).
  EXPECT_TRUE(Near(pixels.At(769, 594), {255, 0, 0})) << "the quad where it is scaled to";
  // ReadPixels() returns the window with its bars, ReadFrame() the picture before scaling, where
  // the quad keeps its GUI coordinates.
  const FramePixels frame = backend_->ReadFrame();
  EXPECT_EQ(frame.width, kWidth);
  EXPECT_TRUE(Near(frame.At(1230, 670), {255, 0, 0})) << "the frame itself at the screen size";

  // A press on the scaled quad is a press on the quad.
  ASSERT_TRUE(Push(MouseButton(true, SDL_BUTTON_LEFT, 769, 594)));
  // The way back takes off the bar and divides by the scale: 769 / 0.625 = 1230.4 and (594 - 175)
  // / 0.625 = 670.4. Half a pixel of tolerance leaves room for rounding.
  const Vector2 at = Input::mousePosition();
  EXPECT_NEAR(at.x, 1230.4f, 0.5f);
  EXPECT_NEAR(kHeight - at.y, 670.4f, 0.5f);
  // Rect is in GUI coordinates with y down, so the pointer's upward y is turned over first.
  EXPECT_TRUE(Rect(1180, 620, 100, 100).Contains({at.x, kHeight - at.y}));
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_NEAR(Input::touches()[0].position.x, at.x, 1e-3);
}

TEST_F(DesktopBackendTest, FrameTimeIsRealTime) {
  // The result is dropped on purpose: this call only sets the moment from which the next one
  // measures.
  backend_->NextFrameSeconds();
  SDL_Delay(30);
  const double seconds = backend_->NextFrameSeconds();
  // A millisecond less than the delay, to allow for the clock's resolution; the wide upper bound
  // allows for a busy machine.
  EXPECT_GE(seconds, 0.029);
  EXPECT_LE(seconds, 0.25);
}

// Without a display the backend says why, so the runner can fall back to headless; SDL's
// drivers that draw nowhere count as no display.
TEST(DesktopBackendWithoutDisplay, CreateFailsWithAReason) {
  const char* display = std::getenv("DISPLAY");
  // Copied into a string because the setenv() below may invalidate the pointer from getenv(). The
  // optional keeps an unset variable apart from an empty one.
  const std::optional<std::string> saved =
      display ? std::optional<std::string>(display) : std::nullopt;
  // An X server for display n listens on the socket file X<n>, so the first number from 150 up
  // without such a file names a display nobody serves.
  int n = 150;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
  struct Case {
    const char* driver;
    const char* expected;
  };
  for (const Case& c :
       {Case{"x11", "SDL"}, Case{"offscreen", "no display"}, Case{"dummy", "no display"}}) {
    // With "x11" SDL itself fails to connect and its message is passed on. The other two drivers
    // work without a display, so there the refusal has to come from the backend.
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    std::string error;
    auto backend = DesktopBackend::Create({}, &error);
    EXPECT_FALSE(backend) << c.driver;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.driver << ": " << error;
  }
  // The environment belongs to the whole process, so tests that run later need DISPLAY as it was.
  unsetenv("SDL_VIDEODRIVER");
  if (saved)
    setenv("DISPLAY", saved->c_str(), 1);
  else
    unsetenv("DISPLAY");
}

// Draws a bit of everything the GUI has, through a real GUI pass.
class EverythingGui : public engine::Component {
 public:
  engine::TexturePtr framed;
  float slider = 0.3f;

 protected:
  void OnGui() override {
    using engine::GUI;
    GUI::Box({20, 20, 300, 200}, "A box with a title");
    GUI::Label({40, 60, 260, 120},
               "Words wrap inside the label's rectangle, line after line, as the GUI measured "
               "them.");
    (void)GUI::Button({40, 240, 200, 60}, "Fire");
    (void)GUI::Toggle({40, 320, 200, 40}, true, "Sound");
    // The returned value is fed back in on the next pass, as immediate-mode controls keep no value
    // themselves; without input it stays at 0.3.
    slider = GUI::HorizontalSlider({40, 380, 300, 30}, slider, 0, 1);
    GUI::DrawTexture({400, 40, 180, 120}, framed, engine::ScaleMode::StretchToFill);
    // The rotation changes the matrix for everything drawn after it, so it is saved here and put
    // back after the one button. The pivot (700, 200) is that button's centre.
    const engine::Matrix4x4 saved = GUI::matrix;
    GUI::RotateAroundPivot(30, {700, 200});
    (void)GUI::Button({600, 150, 200, 100}, "Turned");
    GUI::matrix = saved;
    // Positions inside a group count from its corner, and what sticks out is cut: of the 400-pixel
    // label only the first 120 pixels can show.
    GUI::BeginGroup({900, 40, 120, 60});
    GUI::Label({0, 0, 400, 60}, "Clipped by its group, far too long to fit");
    GUI::EndGroup();
    GUI::Window(
        3, {900, 300, 300, 250},
        [](int) {
          GUI::Label({20, 40, 260, 30}, "Inside a window");
        },
        "Window");
  }
};

// The renderers share the draw list's geometry: the window and the software picture of one GUI
// pass differ only where sampling and blending round differently (edges of glyphs and slices).
TEST_F(DesktopBackendTest, OpenGlAndSoftwarePicturesOfOneDrawListAgree) {
  ASSERT_TRUE(engine::Font::Default()->hasGlyphs()) << "needs the DejaVu fonts";
  // The same size as the window, so the GL picture is not scaled and both pictures can be compared
  // pixel by pixel.
  engine::testing::Harness h({.width = kWidth, .height = kHeight});
  auto framed = Solid(9, 9, Color::red());
  for (int y = 3; y < 6; ++y) {
    for (int x = 3; x < 6; ++x) framed->SetPixel(x, y, Color::green());
  }
  framed->Apply();
  auto* gui = engine::SceneObject::Create("gui")->AddComponent<EverythingGui>();
  gui->framed = framed;
  h.Step(2);  // the layout helper and windows settle after one pass
  const DrawList list = h.DrawList();
  ASSERT_GT(list.size(), 10u);

  const FramePixels gl = RenderAndRead(list);
  engine::DrawListRasterizer software(kWidth, kHeight);
  // Black matches what the window shows where nothing is drawn, so the empty background adds no
  // difference.
  software.Clear(Color::black());
  software.Draw(list);
  ASSERT_EQ(gl.width, software.width());
  ASSERT_EQ(gl.height, software.height());

  long long sum = 0, lit = 0;
  int far = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Color32 a = gl.At(x, y), b = software.PixelAt(x, y);
      // The largest difference of the three channels, so an error in a single colour is not
      // averaged away by the others.
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      sum += d;
      if (d > 32) ++far;
      if (b.r + b.g + b.b > 0) ++lit;
    }
  }
  // For 921,600 pixels the limits are more than 46,080 lit ones, a summed difference under 230,400
  // and fewer than 460 pixels off by more than 32. The lit count keeps two nearly empty pictures
  // from passing as equal, and the mean and the outliers catch faint overall shifts and small
  // misplaced parts respectively.
  const double pixels = static_cast<double>(kWidth) * kHeight;
  EXPECT_GT(lit, pixels / 20) << "the pass drew too little to compare";
  EXPECT_LT(static_cast<double>(sum) / pixels, 0.25) << "mean difference per pixel";
  EXPECT_LT(far, static_cast<int>(pixels / 2000)) << "pixels that differ by more than an eighth";
}

}  // namespace
