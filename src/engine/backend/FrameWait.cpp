#include "engine/backend/FrameWait.hpp"

namespace engine {

void WaitForNextFrame() {}

}  // namespace engine
