#pragma once
// Runs the tasks of one engine: resumes those whose wait is over, once per frame, and ends the
// tasks of components that died.

#include <memory>
#include <unordered_map>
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
  /// The running entry of `id`, or null: tasks_ stays in id order, so this is a binary search.
  Running* Find(TaskId id);
  void Resume(TaskId id);
  /// Ends the entry's task; drops ended entries once they are half the list.
  void End(Running& running);
  void Compact();

  struct OwnedIds {
    std::vector<TaskId> ids;  // may hold tasks that have ended since
    std::size_t pruneAt = 8;
  };

  std::vector<Running> tasks_;
  std::size_t ended_ = 0;  // entries of tasks_ whose task has ended
  // By the address an owner's token pointed to when it started a task: a later owner at the same
  // address joins the entry of a dead one, whose tasks end anyway once seen expired.
  std::unordered_map<const void*, OwnedIds> byOwner_;
  TaskId lastId_ = 0;
  std::vector<TaskId> onStack_;  // tasks being resumed right now, innermost last
  int depth_ = 0;
};

}  // namespace engine
