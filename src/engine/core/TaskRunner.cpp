#include "engine/core/TaskRunner.hpp"

#include <algorithm>

namespace engine {

TaskRunner::~TaskRunner() { Clear(); }

void TaskRunner::Destroy(Task::Handle handle) {
  if (handle) handle.destroy();
}

TaskId TaskRunner::Start(Task task, std::weak_ptr<const void> owner, bool hasOwner) {
  Task::Handle handle = task.Release();
  if (!handle) return 0;
  const TaskId id = ++lastId_;
  tasks_.push_back(Running{id, handle, std::move(owner), hasOwner});
  Resume(tasks_.back().id);
  return id;
}

void TaskRunner::Resume(TaskId id) {
  auto find = [&] {
    return std::find_if(tasks_.begin(), tasks_.end(),
                        [id](const Running& r) { return r.id == id; });
  };
  auto it = find();
  if (it == tasks_.end() || !it->handle) return;
  Task::Handle handle = it->handle;
  onStack_.push_back(id);
  handle.resume();
  onStack_.pop_back();
  it = find();  // the task may have started others, so the vector may have moved
  if (it == tasks_.end()) return;
  if (handle.done() || it->stopRequested) {
    Destroy(handle);
    it->handle = {};
  }
}

bool TaskRunner::Stop(TaskId id) {
  for (auto& running : tasks_) {
    if (running.id != id || !running.handle) continue;
    if (std::find(onStack_.begin(), onStack_.end(), id) != onStack_.end()) {
      running.stopRequested = true;  // it is on the stack: end it once it suspends
    } else {
      Destroy(running.handle);
      running.handle = {};
    }
    Compact();
    return true;
  }
  return false;
}

void TaskRunner::StopOwnedBy(const std::weak_ptr<const void>& owner) {
  std::vector<TaskId> ids;
  for (const auto& running : tasks_) {
    if (running.hasOwner && running.handle && !running.owner.owner_before(owner) &&
        !owner.owner_before(running.owner)) {
      ids.push_back(running.id);
    }
  }
  for (TaskId id : ids) Stop(id);
}

void TaskRunner::ResumeDue() {
  ++depth_;
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
    if (!tasks_[i].handle) continue;
    if (tasks_[i].hasOwner && tasks_[i].owner.expired()) {
      Destroy(tasks_[i].handle);
      tasks_[i].handle = {};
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
}

void TaskRunner::Clear() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& running : tasks) Destroy(running.handle);
}

std::size_t TaskRunner::count() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const Running& r) { return r.handle; }));
}

}  // namespace engine
