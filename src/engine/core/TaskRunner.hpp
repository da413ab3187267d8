#pragma once
// Runs the tasks of one engine: resumes those whose wait is over, once per frame, and ends the
// tasks of components that died. A task that waits on a clock alone sleeps out of the frame's
// round, in a queue ordered by wake time, and rejoins the round (in start order) once its time
// has come: a frame over many waiting tasks reads none of them.

#include <cstdint>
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
  /// Starts `task` at once for a living owner that ends its tasks with `StopChain` and, when it
  /// dies, `EndChain`; `chain`, kept by the owner (0 at first), is set to name them.
  TaskId Start(Task task, TaskChain& chain);
  /// Ends a task now; false when it had already ended.
  bool Stop(TaskId id);
  /// Ends every task of `chain` that runs now (those started while they end go on).
  void StopChain(TaskChain chain);
  /// Ends every task of `chain`, whose owner is dying; those started while they end, or later,
  /// end in the next `ResumeDue` without being resumed.
  void EndChain(TaskChain chain);
  /// Cache hints for ending `chain` soon: its entry, and once that has come, its oldest task's
  /// slot. Hints only: a stale chain costs nothing.
  void PrefetchChain(TaskChain chain) const {
    const auto index = static_cast<std::uint32_t>(chain);
    if (chain != 0 && index < chains_.size()) __builtin_prefetch(&chains_[index]);
  }
  void PrefetchFirstTask(TaskChain chain) const {
    const auto index = static_cast<std::uint32_t>(chain);
    if (chain == 0 || index >= chains_.size()) return;
    const std::uint32_t first = chains_[index].first;
    if (first < slots_.size()) __builtin_prefetch(&slots_[first]);
  }
  /// Resumes every task whose wait is over.
  void ResumeDue();
  /// Ends every task.
  void Clear();
  /// Tasks still running.
  std::size_t count() const { return running_; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // A task's place. Places are reused, so an id is its place (low half) and a start count (high
  // half): ids grow in start order and never come back.
  // What a frame's round and a stop read of a task fills one cache line. A chained task's owner
  // says when it dies (EndChain), so its slot watches no life token, and a wait on the clock is
  // checked on the copy here: a round over many waiting tasks reads their slots only.
  struct alignas(64) Slot {
    TaskId id = 0;                // 0: free
    Task::Handle handle;          // empty once ended
    WaitState wait;               // its awaiter's, as the task's last resume left it
    std::uint32_t chain = kNone;  // the owner's entry in chains_, kNone when none
    std::uint32_t prev = kNone;   // start order, over every slot in use
    std::uint32_t next = kNone;
    std::uint32_t prevOwned = kNone;  // start order, over the tasks of the same owner
    std::uint32_t nextOwned = kNone;
    bool hasOwner = false;   // owners_ holds what to watch (unchained owned tasks only)
    bool ownerGone = false;  // its chain was ended: the next ResumeDue ends it
    bool stopRequested = false;
    bool asleep = false;  // out of the start order list, in sleepers_ until wait.until
  };
  static_assert(sizeof(Slot) == 64, "a slot fills one cache line");

  // The tasks of one owner, oldest first, linked through their slots. A free entry has no
  // generation and links the next free one through `last`.
  struct Chain {
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;
    std::uint32_t generation = 0;
    bool ownerGone = false;  // EndChain ran: tasks joining it are born ended
  };

  // A sleeping task's place in the queue of its clock. The entry of a task that ended while
  // asleep stays until the queue is next woken from, or cleaned once such entries are the most.
  struct Sleeper {
    double until;
    TaskId id;
    /// Orders a heap with the earliest wake time on top.
    static bool WakesLater(const Sleeper& a, const Sleeper& b) { return a.until > b.until; }
  };

  TaskId Begin(Task task, std::weak_ptr<const void> owner, bool hasOwner, TaskChain* chain);
  /// The slot of the running task `id`, or kNone.
  std::uint32_t Find(TaskId id) const;
  /// The entry of `chain`, or kNone once all its tasks have ended.
  std::uint32_t FindChain(TaskChain chain) const;
  void Resume(TaskId id);
  /// Ends the slot's task; the slot itself is freed by the next `Reclaim`.
  void End(std::uint32_t slot);
  /// Frees the slots of ended tasks unless a walk over them, or a task, is under way.
  void Reclaim();
  void Unlink(std::uint32_t slot);
  /// Takes the slot out of the start order list; its own `next` stays, for a walk standing on it.
  void Detach(std::uint32_t slot);
  /// Puts the slot's task to sleep when only its clock can end its wait.
  void SleepIfClockBound(std::uint32_t slot);
  /// Moves the tasks whose time has come back into the start order list.
  void Wake();

  std::vector<Slot> slots_;
  std::vector<std::weak_ptr<const void>> owners_;  // by slot, set when its hasOwner
  std::uint32_t first_ = kNone;                    // oldest slot in use
  std::uint32_t last_ = kNone;
  std::uint32_t free_ = kNone;        // free slots, linked through `next`
  std::vector<std::uint32_t> ended_;  // slots whose task ended, not yet freed
  std::vector<Sleeper> sleepers_[2];  // by clock (scaled, real): heaps, the earliest on top
  std::size_t staleSleepers_ = 0;     // entries of tasks that ended while asleep
  std::vector<std::uint32_t> woken_;  // Wake's slots, kept for their capacity
  std::vector<Chain> chains_;
  std::uint32_t freeChain_ = kNone;
  std::uint32_t generations_ = 0;  // never reused, Clear included, so a stale TaskChain finds none
  std::uint64_t starts_ = 0;
  std::size_t running_ = 0;
  std::uint64_t clears_ = 0;     // lets a walk notice that Clear ran under it
  std::vector<TaskId> onStack_;  // tasks being resumed right now, innermost last
  int depth_ = 0;                // walks over the slots under way
};

}  // namespace engine
