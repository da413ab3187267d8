#include "app/RegisterComponents.hpp"

namespace app {

void RegisterComponents() {
  // Each subsystem adds its RegisterXxxComponents() call here as it lands.
}

}  // namespace app
