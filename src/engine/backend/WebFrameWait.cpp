#include <emscripten.h>

#include "engine/backend/FrameWait.hpp"

namespace engine {
namespace {

// The page is built with Asyncify: the program's stack is kept while the browser runs until its
// next animation frame.
EM_ASYNC_JS(void, AwaitAnimationFrame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

}  // namespace

void WaitForNextFrame() { AwaitAnimationFrame(); }

}  // namespace engine
