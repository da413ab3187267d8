#pragma once
// Between two frames of the runner's loop: nothing on the desktop (the window's buffer swap and
// the backend's pacing set the rate), the browser's next animation frame in a web page.

namespace engine {

/// Returns when the next frame may start.
void WaitForNextFrame();

}  // namespace engine
