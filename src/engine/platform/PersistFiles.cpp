#include "engine/platform/PersistFiles.hpp"

namespace engine {

void PersistFiles() {}

}  // namespace engine
