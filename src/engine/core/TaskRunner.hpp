#pragma once
// Runs the tasks of one engine: resumes those whose wait is over, once per frame, and ends the
// tasks of components that died.

#include <memory>
#include <vector>

#include "engine/core/Task.hpp"

namespace engine {

class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  ~TaskRunner();

  /// Starts `task` at once; it ends early when `owner` expires (an empty owner: global task).
  TaskId Start(Task task, std::weak_ptr<const void> owner, bool hasOwner);
  /// Ends a task now; false when it had already ended.
  bool Stop(TaskId id);
  /// Ends every task of `owner`.
  void StopOwnedBy(const std::weak_ptr<const void>& owner);
  /// Resumes every task whose wait is over.
  void ResumeDue();
  /// Ends every task.
  void Clear();
  /// Tasks still running.
  std::size_t count() const;

 private:
  struct Running {
    TaskId id;
    Task::Handle handle;
    std::weak_ptr<const void> owner;
    bool hasOwner;
    bool stopRequested = false;
  };
  static void Destroy(Task::Handle handle);
  void Resume(TaskId id);
  void Compact();

  std::vector<Running> tasks_;
  TaskId lastId_ = 0;
  std::vector<TaskId> onStack_;  // tasks being resumed right now, innermost last
  int depth_ = 0;
};

}  // namespace engine
