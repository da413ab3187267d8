#pragma once
// Messages to scene objects by name: "operation M, one text argument, for the object named N".
// Any thread may send; delivery is always on the main thread, at the start of the next frame
// (after input), in sending order. A message for which there is no active object of that name,
// or whose object has no component receiving that operation, is logged and dropped.

#include <cstddef>
#include <string>

namespace engine {

class SceneMessages {
 public:
  /// Queues `operation(argument)` for the object named `objectName`. Thread-safe.
  static void Send(std::string objectName, std::string operation, std::string argument);
  /// Engine use: delivers what was queued before this call; messages sent meanwhile wait for
  /// the next frame. Main thread.
  static void DeliverPending();
  /// Messages waiting for delivery.
  static std::size_t PendingCount();
  /// Engine use: drops everything queued (a new engine starts empty).
  static void Reset();
};

}  // namespace engine
