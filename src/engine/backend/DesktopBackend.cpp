/*
 * Runs the engine in an SDL window with OpenGL: events become engine input, the clock gives frame
 * times, and Present draws the GUI's draw list with the scene and swaps. Two sizes are kept apart:
 * the engine's screen, set in Create, and the window, which follows resizing. viewport() fits the
 * first into the second, and both ToScreen (input coming in) and Render (picture going out) use
 * it, so a click lands on what is seen under it.
 */
#include "engine/backend/DesktopBackend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

#include "engine/audio/AudioDevice.hpp"
#include "engine/backend/GlApi.hpp"
#include "engine/backend/GlWindow.hpp"
#include "engine/gui/GUI.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"

namespace engine {
namespace {

constexpr double kMaxFrameSeconds = 0.25;
constexpr double kPacedFrameSeconds = 1.0 / 60.0;
constexpr int kDisplayAttempts = 3;

std::optional<KeyCode> ToKeyCode(SDL_Keycode key) {
  // SDL numbers letters, digits and the ASCII controls as the engine does.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(key);
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    // F keys are mapped by their distance from F1, so the engine's F1 to F12 must stay
    // consecutive: F5 is F1 + 4.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // the back key of phones and remotes
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_BACKQUOTE:
      return KeyCode::BackQuote;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    default:
      return std::nullopt;
  }
}

// SDL counts left, middle, right while the engine counts left, right, middle, so the numbers can't
// simply be shifted.
std::optional<int> ToMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Create(const Options& options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<DesktopBackend> {
    if (error) *error = why;
    return nullptr;
  };
  // The mouse plays finger 0 through engine::Input; SDL must not add touches of its own.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Fingers still give mouse events, which keep the pointer moving after PollEvents has turned the
  // engine's own touch emulation off.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Only drivers that show a window: SDL would otherwise fall back to ones that draw nowhere
  // when no display answers. SDL_VIDEODRIVER, when set, still decides.
  // A busy display server can refuse a connection now and then: a few tries, a moment apart.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0; ++attempt) {
    // The last failure returns at once; with three attempts there are at most two waits of 100 ms.
    if (attempt == kDisplayAttempts)
      return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    SDL_Delay(100);
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL_VIDEODRIVER can still pick a driver without a visible window. No backend exists yet whose
  // destructor would shut SDL down, so that is done here.
  if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("SDL found no display (video driver \"" + driver + "\")");
  }
  // From here on the destructor undoes the SDL start, also when opening the window fails below.
  std::unique_ptr<DesktopBackend> backend(new DesktopBackend());
  std::string why;
  backend->gl_ = GlWindow::Open(options.title, options.width, options.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN, &why);
  if (!backend->gl_) return fail(why);
  backend->window_ = backend->gl_->window();
  if (const auto* version = glGetString(GL_VERSION))
    backend->glVersion_ = reinterpret_cast<const char*>(version);
  // Sleep between frames when vsync is not wanted or SDL refuses it (a nonzero result); otherwise
  // the swap sets the pace.
  backend->pace_ = !options.vsync || SDL_GL_SetSwapInterval(1) != 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  int w = 0, h = 0;
  SDL_GetWindowSize(backend->window_, &w, &h);
  // The size the window really got, which may differ from the one asked for. It is at least 1
  // because viewport() divides by it.
  backend->width_ = std::max(w, 1);
  backend->height_ = std::max(h, 1);
  Screen::SetSize(backend->width_, backend->height_);
  backend->SetWindowSize(w, h);
  int dw = 0, dh = 0;
  // The drawable is counted in pixels, the window in SDL's own units; on a scaled display the two
  // can differ.
  SDL_GL_GetDrawableSize(backend->window_, &dw, &dh);
  if (!backend->gl_->MakeFrame(std::max(dw, 1), std::max(dh, 1)))
    Log::Warning("Window: no off-screen frame buffer; the picture is stretched over the window");
  Input::SetMouseEmulatesTouch(true);
  if (options.openAudio) backend->openedAudio_ = AudioDevice::OpenSdl();  // logs why when it cannot
  backend->lastFrame_ = std::chrono::steady_clock::now();
  Log::Info("Window " + std::to_string(w) + "x" + std::to_string(h) + ", OpenGL " +
            backend->glVersion_ + ", " +
            (backend->samples() > 1   ? std::to_string(backend->samples()) + "x multisampling"
             : backend->samples() > 0 ? std::string("no multisampling")
                                      : std::string("no framebuffer objects (stretched)")) +
            ", audio " + AudioDevice::name());
  return backend;
}

DesktopBackend::~DesktopBackend() {
  // Only a device this backend opened is closed. The window and its GL context must go before the
  // video subsystem they belong to.
  if (openedAudio_) AudioDevice::Close();
  gl_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The lower limit of 1 keeps the divisions in Render and the scale in viewport() valid when a
// window shrinks to nothing.
void DesktopBackend::SetWindowSize(int width, int height) {
  windowWidth_ = std::max(width, 1);
  windowHeight_ = std::max(height, 1);
}

DesktopBackend::Viewport DesktopBackend::viewport() const {
  const float ww = static_cast<float>(windowWidth_), wh = static_cast<float>(windowHeight_);
  if (!gl_->frame()) return {0, 0, ww, wh};  // stretched
  // The smaller ratio keeps the whole picture visible and leaves bars on the other axis. A screen
  // of 800x600 in a window of 1600x900 gets scale 1.5, so 1200x900 with 200 free on the left and
  // right.
  const float scale = std::min(ww / static_cast<float>(width_), wh / static_cast<float>(height_));
  const float w = static_cast<float>(width_) * scale, h = static_cast<float>(height_) * scale;
  return {(ww - w) / 2, (wh - h) / 2, w, h};
}

// The reverse of viewport(), with y turned to point up. In that 1600x900 window, (200, 0) becomes
// (0, 600). Points on the bars are not clamped: x = 50 gives -100.
Vector2 DesktopBackend::ToScreen(float windowX, float windowY) const {
  const Viewport v = viewport();
  const float x = (windowX - v.x) * static_cast<float>(width_) / v.width;
  const float y = (windowY - v.y) * static_cast<float>(height_) / v.height;
  return {x, static_cast<float>(height_) - y};
}

// 0 means no off-screen frame at all, 1 a frame without multisampling; the log line in Create
// tells them apart.
int DesktopBackend::samples() const { return gl_->frame() ? gl_->frame()->samples() : 0; }

// Gives the engine's id for an SDL finger, which is its index in `fingers_`; -1 marks a free slot.
// If fingers 0 and 1 are down and 0 lifts, the next press gets 0 again. A finger that is not known
// and does not begin returns -1.
int DesktopBackend::TouchFinger(std::int64_t sdlFinger, bool begin) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == sdlFinger) return static_cast<int>(i);
  }
  if (!begin) return -1;
  // Engine finger ids are small and reused, lowest free first, as a phone numbers them.
  auto free = std::find(fingers_.begin(), fingers_.end(), -1);
  // Inserting may move the vector's storage, so the iterator is taken anew from the result.
  if (free == fingers_.end()) free = fingers_.insert(fingers_.end(), -1);
  *free = sdlFinger;
  return static_cast<int>(free - fingers_.begin());
}

// Empties the whole queue even after a close request, so input that came with it is still passed
// on.
bool DesktopBackend::PollEvents() {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED) {
          SetWindowSize(event.window.data1, event.window.data2);
        }
        break;
      case SDL_MOUSEMOTION:
        Input::QueueMouseMove(
            ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const auto button = ToMouseButton(event.button.button)) {
          // The move is queued first, so the button changes at the place of the click and not at
          // the last motion event.
          Input::QueueMouseMove(
              ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
          Input::QueueMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEWHEEL: {
        // With flipped ("natural") scrolling SDL reports the opposite signs; this turns them back.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::QueueMouseWheel({sign * event.wheel.preciseX, sign * event.wheel.preciseY});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // A device with a real touch screen: fingers come as they are, and the pointer SDL
        // derives from them stays a mouse only, or every press would be two touches.
        if (!realTouchSeen_) {
          realTouchSeen_ = true;
          Input::SetMouseEmulatesTouch(false);
        }
        const bool begin = event.type == SDL_FINGERDOWN;
        const int finger = TouchFinger(event.tfinger.fingerId, begin);
        // A move or lift of a finger whose press was not seen is dropped.
        if (finger < 0) break;
        // SDL gives finger positions as 0..1 of the window, while ToScreen wants window units.
        const Vector2 at = ToScreen(event.tfinger.x * static_cast<float>(windowWidth_),
                                    event.tfinger.y * static_cast<float>(windowHeight_));
        if (begin) {
          Input::QueueTouchBegin(finger, at);
        } else if (event.type == SDL_FINGERMOTION) {
          Input::QueueTouchMove(finger, at);
        } else {
          Input::QueueTouchEnd(finger, at);
          // Frees the id for the next press; the end of the touch is already queued under it.
          fingers_[static_cast<std::size_t>(finger)] = -1;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (event.key.repeat != 0) break;  // held keys stay down; repeats change nothing
        if (const auto key = ToKeyCode(event.key.keysym.sym))
          Input::QueueKey(*key, event.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }
  return open;
}

double DesktopBackend::NextFrameSeconds() {
  if (pace_) {
    // Counted from the start of the last frame, so work done since then shortens the sleep: after
    // 10 ms of work about 6.7 ms remain.
    std::this_thread::sleep_until(lastFrame_ + std::chrono::duration<double>(kPacedFrameSeconds));
  }
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  // A long stall, such as 2 seconds, counts as a quarter second, so the game does not leap ahead.
  return std::clamp(elapsed, 0.0, kMaxFrameSeconds);
}

void DesktopBackend::Render(const DrawList& list) {
  gl_->MakeCurrent();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  GlRenderer& renderer = gl_->renderer();
  renderer.DropStale();
  const GlFrameBuffer* frame = gl_->frame();
  // Without an off-screen frame the scene is drawn straight into the window at its pixel size; the
  // GUI keeps its coordinates in screen units and is stretched.
  if (frame == nullptr) {
    renderer.DrawScene(dw, dh);
    renderer.DrawGui(list, width_, height_, dw, dh);
    return;
  }
  frame->Bind();
  renderer.DrawScene(frame->width(), frame->height());
  renderer.DrawGui(list, width_, height_, frame->width(), frame->height());
  frame->Resolve();
  // glClear obeys the scissor rectangle, so one left on by earlier drawing would leave parts of
  // the bars uncleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The viewport in drawable pixels, y up.
  const Viewport v = viewport();
  // Pixels per window unit: a drawable 3200 wide for a window of 1600 gives 2.
  const float sx = static_cast<float>(dw) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(dh) / static_cast<float>(windowHeight_);
  // GL counts y from the bottom, so the viewport's lower edge comes first. For an 800x600 screen
  // in a window of 800x800, with as many pixels, y runs from 100 to 700.
  frame->BlitToWindow(static_cast<int>(std::lround(v.x * sx)),
                      static_cast<int>(std::lround(static_cast<float>(dh) - (v.y + v.height) * sy)),
                      static_cast<int>(std::lround((v.x + v.width) * sx)),
                      static_cast<int>(std::lround(static_cast<float>(dh) - v.y * sy)));
}

void DesktopBackend::Present() {
  Render(GUI::drawList());
  SDL_GL_SwapWindow(window_);
}

std::size_t DesktopBackend::gpuTextureCount() const { return gl_->renderer().textureCount(); }

// Reads the window's back buffer in drawable pixels, with scaling and bars; ReadFrame gives the
// picture before it is fitted into the window.
FramePixels DesktopBackend::ReadPixels() const {
  gl_->MakeCurrent();
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // The off-screen frame may still be bound for reading; 0 selects the window itself.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  return ReadBoundPixels(width, height);
}

FramePixels DesktopBackend::ReadFrame() const {
  if (!gl_->frame()) return ReadPixels();
  gl_->MakeCurrent();
  return gl_->frame()->Read();
}

}  // namespace engine
