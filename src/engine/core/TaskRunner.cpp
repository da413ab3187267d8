/*
 * Keeps started coroutines in reusable slots and drives them from their first resume to their
 * destruction. Begin files a handle in a slot, links it into the start order list and, if asked,
 * an owner's chain, then resumes it. ResumeDue wakes sleepers whose time has come, then walks the
 * list, ending tasks of dead owners and resuming those that are due. Task code can start, stop or
 * clear tasks from inside a resume or destroy, so Resume looks its task up again by id afterwards,
 * and ended slots stay linked until Reclaim finds no walk or task under way.
 */
#include "engine/core/TaskRunner.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr std::uint64_t kSlotBits = 0xFFFFFFFFu;

// Tasks started before this one, this one included.
std::uint64_t StartOf(TaskId id) { return id >> 32; }

std::size_t QueueOf(WaitClock clock) { return clock == WaitClock::scaled ? 0 : 1; }

}  // namespace

TaskRunner::~TaskRunner() { Clear(); }

// The low half of the id picks the slot and the whole id must match, so an id from before the slot
// was reused finds nothing. Ending a task empties its handle, so it is not found even while its
// slot still waits to be freed.
std::uint32_t TaskRunner::Find(TaskId id) const {
  const auto slot = static_cast<std::uint32_t>(id & kSlotBits);
  if (id == 0 || slot >= slots_.size()) return kNone;
  const Slot& s = slots_[slot];
  return s.id == id && s.handle ? slot : kNone;
}

std::uint32_t TaskRunner::FindChain(TaskChain chain) const {
  const auto index = static_cast<std::uint32_t>(chain & kSlotBits);
  if (chain == 0 || index >= chains_.size()) return kNone;
  return chains_[index].generation == (chain >> 32) ? index : kNone;
}

TaskId TaskRunner::Start(Task task, std::weak_ptr<const void> owner, bool hasOwner) {
  return Begin(std::move(task), std::move(owner), hasOwner, nullptr);
}

TaskId TaskRunner::Start(Task task, TaskChain& chain) {
  return Begin(std::move(task), {}, false, &chain);
}

TaskId TaskRunner::Begin(Task task, std::weak_ptr<const void> owner, bool hasOwner,
                         TaskChain* chain) {
  Task::Handle handle = task.Release();
  if (!handle) return 0;
  std::uint32_t slot = free_;
  if (slot != kNone) {
    free_ = slots_[slot].next;
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    owners_.emplace_back();
  }
  // The third start, placed in slot 5, gets (3 << 32) | 5. Starts count from 1, so no id is 0, the
  // value returned for an empty task.
  const TaskId id = (++starts_ << 32) | slot;
  Slot& s = slots_[slot];
  s.id = id;
  s.handle = handle;
  s.next = kNone;  // a reused slot's still links the free ones
  if (hasOwner) owners_[slot] = std::move(owner);
  s.hasOwner = hasOwner;
  s.prev = last_;
  if (last_ == kNone) {
    first_ = slot;
  } else {
    slots_[last_].next = slot;
  }
  last_ = slot;
  if (chain != nullptr) {
    std::uint32_t index = FindChain(*chain);
    if (index == kNone) {
      index = freeChain_;
      if (index != kNone) {
        freeChain_ = chains_[index].last;
      } else {
        index = static_cast<std::uint32_t>(chains_.size());
        chains_.emplace_back();
      }
      // Generations count from 1 while a free entry holds 0, so a TaskChain handed out earlier
      // cannot match a freed or reused entry.
      chains_[index] = Chain{kNone, kNone, ++generations_};
      *chain = (TaskChain{generations_} << 32) | index;
    }
    Chain& c = chains_[index];
    s.chain = index;
    // A task joining an ended chain still runs to its first wait below; the copied mark makes the
    // next ResumeDue end it.
    s.ownerGone = c.ownerGone;
    s.prevOwned = c.last;
    if (c.last == kNone) {
      c.first = slot;
    } else {
      slots_[c.last].nextOwned = slot;
    }
    c.last = slot;
  }
  ++running_;
  // Runs task code, which may grow slots_ and chains_, so s and c must not be used after this. The
  // id returned may name a task that has already finished.
  Resume(id);
  return id;
}

void TaskRunner::Resume(TaskId id) {
  const std::uint32_t slot = Find(id);
  if (slot == kNone) return;
  Task::Handle handle = slots_[slot].handle;  // libc++ 13 has no const resume() or destroy()
  onStack_.push_back(id);
  handle.resume();
  // Popped before the task is ended below, because Reclaim frees nothing while onStack_ has an
  // entry.
  onStack_.pop_back();
  // The task may have started others (the slots may have moved), stopped itself, or cleared all.
  if (Find(id) == kNone) return;
  if (handle.done() || slots_[slot].stopRequested) {
    End(slot);
  } else {
    slots_[slot].wait = handle.promise().wait();
    SleepIfClockBound(slot);
  }
}

void TaskRunner::SleepIfClockBound(std::uint32_t slot) {
  Slot& s = slots_[slot];
  // Tasks whose owner is watched, or gone, stay in the round that ends them.
  if (!s.wait.waiting || s.wait.clock == WaitClock::none || s.hasOwner || s.ownerGone) return;
  // A condition has to be asked every round, and a wait whose time has already come gains nothing
  // from the queue, so both stay in the list.
  if (s.wait.conditional || ReadClock(s.wait.clock) >= s.wait.until) return;
  Detach(slot);
  s.asleep = true;
  auto& queue = sleepers_[QueueOf(s.wait.clock)];
  queue.push_back(Sleeper{s.wait.until, s.id});
  std::push_heap(queue.begin(), queue.end(), Sleeper::WakesLater);
}

void TaskRunner::Wake() {
  for (const WaitClock clock : {WaitClock::scaled, WaitClock::real}) {
    auto& queue = sleepers_[QueueOf(clock)];
    const double now = ReadClock(clock);
    while (!queue.empty() && queue.front().until <= now) {
      std::pop_heap(queue.begin(), queue.end(), Sleeper::WakesLater);
      const std::uint32_t slot = Find(queue.back().id);
      queue.pop_back();
      if (slot == kNone) {
        --staleSleepers_;
      } else {
        // A task woken in the very frame its wait began still fails the frame test in ClockDue and
        // stays in the round until a later frame.
        woken_.push_back(slot);
      }
    }
  }
  // Out of 5 entries, 3 stale ones trigger the cleanup (6 > 5) and 2 do not. Erasing breaks the
  // heap order, hence the rebuild of each queue.
  if (staleSleepers_ * 2 > sleepers_[0].size() + sleepers_[1].size()) {
    for (auto& queue : sleepers_) {
      std::erase_if(queue, [this](const Sleeper& sleeper) { return Find(sleeper.id) == kNone; });
      std::make_heap(queue.begin(), queue.end(), Sleeper::WakesLater);
    }
    staleSleepers_ = 0;
  }
  if (woken_.empty()) return;
  // Ids grow in start order, so with the woken slots sorted the position in the list only ever
  // moves forward.
  std::sort(woken_.begin(), woken_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return slots_[a].id < slots_[b].id; });
  // One pass over the list, which is in start order, puts each one back in its place.
  std::uint32_t at = first_;
  for (const std::uint32_t slot : woken_) {
    Slot& s = slots_[slot];
    while (at != kNone && slots_[at].id < s.id) at = slots_[at].next;
    s.asleep = false;
    s.next = at;
    s.prev = at == kNone ? last_ : slots_[at].prev;
    if (s.prev == kNone) {
      first_ = slot;
    } else {
      slots_[s.prev].next = slot;
    }
    if (at == kNone) {
      last_ = slot;
    } else {
      slots_[at].prev = slot;
    }
  }
  woken_.clear();
}

void TaskRunner::End(std::uint32_t slot) {
  // Emptied before the destroy, so that a destructor in the frame that stops this same task finds
  // nothing and the frame is not destroyed twice.
  Task::Handle handle = std::exchange(slots_[slot].handle, {});
  if (slots_[slot].asleep) ++staleSleepers_;
  --running_;
  ended_.push_back(slot);
  handle.destroy();  // the frame's destructors may start and stop tasks
  Reclaim();
}

// Ended slots keep their links until the outermost walk or task is finished, since a walk still
// reads the next link of the slot it stands on after ending its task.
void TaskRunner::Reclaim() {
  if (depth_ > 0 || !onStack_.empty()) return;
  for (const std::uint32_t slot : ended_) Unlink(slot);
  ended_.clear();
}

void TaskRunner::Detach(std::uint32_t slot) {
  const Slot& s = slots_[slot];
  if (s.prev == kNone) {
    first_ = s.next;
  } else {
    slots_[s.prev].next = s.next;
  }
  if (s.next == kNone) {
    last_ = s.prev;
  } else {
    slots_[s.next].prev = s.prev;
  }
}

void TaskRunner::Unlink(std::uint32_t slot) {
  Slot& s = slots_[slot];
  // A sleeping slot left the list already; its prev and next are out of date, and detaching it
  // again would damage its former neighbours.
  if (!s.asleep) Detach(slot);
  if (s.chain != kNone) {
    Chain& c = chains_[s.chain];
    if (s.prevOwned == kNone) {
      c.first = s.nextOwned;
    } else {
      slots_[s.prevOwned].nextOwned = s.nextOwned;
    }
    if (s.nextOwned == kNone) {
      c.last = s.prevOwned;
    } else {
      slots_[s.nextOwned].prevOwned = s.prevOwned;
    }
    // The last slot to leave frees the chain's entry. The owner's stored TaskChain then finds
    // nothing, and its next Start gives it a new one.
    if (c.first == kNone) c = Chain{kNone, std::exchange(freeChain_, s.chain), 0};
  }
  if (s.hasOwner) owners_[slot].reset();
  s = Slot{};
  s.next = free_;
  free_ = slot;
}

bool TaskRunner::Stop(TaskId id) {
  const std::uint32_t slot = Find(id);
  if (slot == kNone) return false;
  if (std::find(onStack_.begin(), onStack_.end(), id) != onStack_.end()) {
    slots_[slot].stopRequested = true;  // it is on the stack: end it once it suspends
  } else {
    End(slot);
  }
  return true;
}

void TaskRunner::StopChain(TaskChain chain) {
  const std::uint32_t index = FindChain(chain);
  if (index == kNone) return;
  // Tasks started while these end (by their frames' destructors) are not part of this round.
  const std::uint64_t lastStart = starts_;
  const std::uint64_t clears = clears_;
  ++depth_;
  std::uint32_t slot = chains_[index].first;
  while (slot != kNone && StartOf(slots_[slot].id) <= lastStart) {
    if (slots_[slot].handle) Stop(slots_[slot].id);
    // Clear empties slots_, so this test has to come before the link is read.
    if (clears != clears_) break;
    slot = slots_[slot].nextOwned;
  }
  --depth_;
  Reclaim();
}

void TaskRunner::EndChain(TaskChain chain) {
  const std::uint32_t index = FindChain(chain);
  if (index == kNone) return;
  // Set before the tasks are stopped, so that those started by the dying frames' destructors copy
  // the mark in Begin.
  chains_[index].ownerGone = true;
  StopChain(chain);
}

void TaskRunner::ResumeDue() {
  Wake();
  // Tasks started during the round ran up to their first wait already; they are not part of it.
  const std::uint64_t lastStart = starts_;
  const std::uint64_t clears = clears_;
  ++depth_;
  std::uint32_t slot = first_;
  while (slot != kNone && StartOf(slots_[slot].id) <= lastStart) {
    if (slots_[slot].handle) {
      // The owner comes first, so a dead owner's task ends without being resumed even if it is
      // due. Then the slot's copy of the wait is tested, which leaves the coroutine frame
      // untouched until the clock allows; only then does TakeDue ask the condition.
      if (slots_[slot].ownerGone || (slots_[slot].hasOwner && owners_[slot].expired())) {
        End(slot);
      } else if (const TaskId id = slots_[slot].id;
                 slots_[slot].wait.ClockDue() && slots_[slot].handle.promise().TakeDue()) {
        Resume(id);
      }
    }
    if (clears != clears_) break;
    slot = slots_[slot].next;
  }
  --depth_;
  Reclaim();
}

void TaskRunner::Clear() {
  // In start order, sleeping tasks included.
  std::vector<std::pair<TaskId, Task::Handle>> running;
  running.reserve(running_);
  for (const Slot& s : slots_) {
    if (s.handle) running.emplace_back(s.id, s.handle);
  }
  std::sort(running.begin(), running.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // The bookkeeping is emptied before the frames are destroyed, because their destructors may
  // start or stop tasks and must not meet half-cleared lists. starts_ and generations_ keep
  // counting, so ids and chains from before match nothing new.
  slots_.clear();
  owners_.clear();
  first_ = kNone;
  last_ = kNone;
  free_ = kNone;
  ended_.clear();
  for (auto& queue : sleepers_) queue.clear();
  staleSleepers_ = 0;
  chains_.clear();
  freeChain_ = kNone;
  running_ = 0;
  ++clears_;
  for (auto& task : running) task.second.destroy();
}

}  // namespace engine
