#include "engine/core/TaskRunner.hpp"

#include <algorithm>

namespace engine {

TaskRunner::~TaskRunner() { Clear(); }

void TaskRunner::Destroy(Task::Handle handle) {
  if (handle) handle.destroy();
}

TaskRunner::Running* TaskRunner::Find(TaskId id) {
  auto it = std::lower_bound(tasks_.begin(), tasks_.end(), id,
                             [](const Running& r, TaskId wanted) { return r.id < wanted; });
  return it != tasks_.end() && it->id == id ? &*it : nullptr;
}

TaskId TaskRunner::Start(Task task, std::weak_ptr<const void> owner, bool hasOwner) {
  Task::Handle handle = task.Release();
  if (!handle) return 0;
  const TaskId id = ++lastId_;
  if (const std::shared_ptr<const void> alive = owner.lock(); hasOwner && alive) {
    OwnedIds& owned = byOwner_[alive.get()];
    if (owned.ids.size() >= owned.pruneAt) {
      // Keeps a long-lived owner's list as short as its running tasks, at amortised cost.
      std::erase_if(owned.ids, [&](TaskId old) {
        const Running* r = Find(old);
        return r == nullptr || !r->handle;
      });
      owned.pruneAt = std::max<std::size_t>(8, owned.ids.size() * 2);
    }
    owned.ids.push_back(id);
  }
  tasks_.push_back(Running{id, handle, std::move(owner), hasOwner});
  Resume(id);
  return id;
}

void TaskRunner::Resume(TaskId id) {
  Running* running = Find(id);
  if (running == nullptr || !running->handle) return;
  Task::Handle handle = running->handle;
  onStack_.push_back(id);
  handle.resume();
  onStack_.pop_back();
  running = Find(id);  // the task may have started others, so the vector may have moved
  if (running == nullptr || !running->handle) return;
  if (handle.done() || running->stopRequested) End(*running);
}

void TaskRunner::End(Running& running) {
  Destroy(running.handle);
  running.handle = {};
  ++ended_;
  if (ended_ * 2 > tasks_.size()) Compact();
}

bool TaskRunner::Stop(TaskId id) {
  Running* running = Find(id);
  if (running == nullptr || !running->handle) return false;
  if (std::find(onStack_.begin(), onStack_.end(), id) != onStack_.end()) {
    running->stopRequested = true;  // it is on the stack: end it once it suspends
  } else {
    End(*running);
  }
  return true;
}

void TaskRunner::StopOwnedBy(const std::weak_ptr<const void>& owner) {
  // An owner that has died already has no tasks left to stop: they end when next seen.
  const std::shared_ptr<const void> alive = owner.lock();
  if (!alive) return;
  auto it = byOwner_.find(alive.get());
  if (it == byOwner_.end()) return;
  const std::vector<TaskId> ids = std::move(it->second.ids);
  byOwner_.erase(it);
  for (TaskId id : ids) Stop(id);
}

void TaskRunner::ResumeDue() {
  ++depth_;
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
    if (!tasks_[i].handle) continue;
    if (tasks_[i].hasOwner && tasks_[i].owner.expired()) {
      End(tasks_[i]);
      continue;
    }
    auto& ready = tasks_[i].handle.promise().ready;
    if (ready && ready()) {
      tasks_[i].handle.promise().ready = nullptr;
      Resume(tasks_[i].id);
    }
  }
  --depth_;
  Compact();
}

void TaskRunner::Compact() {
  if (depth_ > 0 || !onStack_.empty()) return;
  std::erase_if(tasks_, [](const Running& r) { return !r.handle; });
  ended_ = 0;
}

void TaskRunner::Clear() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  byOwner_.clear();
  ended_ = 0;
  for (auto& running : tasks) Destroy(running.handle);
}

std::size_t TaskRunner::count() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const Running& r) { return r.handle; }));
}

}  // namespace engine
