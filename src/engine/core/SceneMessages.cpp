/*
 * Carries text messages from any thread to scene objects through one process-wide queue. Send
 * appends under the mutex; DeliverPending has TakeAll empty the queue in one go, then finds each
 * target and calls its receivers with the lock released, so a receiver can itself call Send
 * without deadlocking.
 */
#include "engine/core/SceneMessages.hpp"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

struct Message {
  std::string objectName;
  std::string operation;
  std::string argument;
};

struct Queue {
  std::mutex mutex;
  std::vector<Message> messages;
  std::atomic<bool> nonEmpty{false};  // lets an idle frame skip the lock
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

std::vector<Message> TakeAll() {
  Queue& queue = TheQueue();
  std::vector<Message> taken;
  // A Send whose flag is not visible here yet loses nothing: its message stays queued for a later
  // call.
  if (!queue.nonEmpty.load(std::memory_order_acquire)) return taken;
  std::lock_guard<std::mutex> lock(queue.mutex);
  taken.swap(queue.messages);
  // Cleared under the lock that Send also holds while setting it; otherwise this store could
  // overwrite the flag of a message just queued and leave it stranded.
  queue.nonEmpty.store(false, std::memory_order_release);
  return taken;
}

}  // namespace

void SceneMessages::Send(std::string objectName, std::string operation, std::string argument) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.messages.push_back(
      Message{std::move(objectName), std::move(operation), std::move(argument)});
  queue.nonEmpty.store(true, std::memory_order_release);
}

void SceneMessages::DeliverPending() {
  for (const Message& m : TakeAll()) {
    SceneObject* target = SceneObject::Find(m.objectName);
    if (target == nullptr) {
      Log::Warning("Message " + m.operation + " to \"" + m.objectName +
                   "\" dropped: no such object");
      continue;
    }
    if (target->SendMessage(m.operation, m.argument) == 0) {
      Log::Warning("Message " + m.operation + " to \"" + m.objectName +
                   "\" dropped: no such operation");
    }
  }
}

std::size_t SceneMessages::PendingCount() {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.messages.size();
}

void SceneMessages::Reset() { TakeAll(); }

}  // namespace engine
