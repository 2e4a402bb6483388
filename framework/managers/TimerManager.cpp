/*
 * Ticks a list of shared entries from a routine that StartTimer launches and StopTimer cancels.
 * Schedule calls Run, then waits for the next due time. Adding appends to the list, while
 * removing, stopping and resuming only change an entry's flags, which Run reads; this lets a
 * target call them from inside its own tick.
 */
#include "framework/managers/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/AppConst.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace Tessaro {

void TimerManager::Start() { StartTimer(static_cast<float>(AppConst::TimerInterval)); }

void TimerManager::StartTimer(float value) {
  if (!std::isfinite(value) || value <= 0)
    throw std::invalid_argument("StartTimer: the interval must be a positive number of seconds");
  StopTimer();
  interval = value;
  schedule_ = StartRoutine(Schedule(engine::Engine::Get().time().time, value));
}

void TimerManager::StopTimer() {
  if (schedule_.running()) StopRoutine(schedule_);
  schedule_ = {};
}

engine::Routine TimerManager::Schedule(double firstRun, float every) {
  double next = firstRun;
  for (;;) {
    Run();
    const double now = engine::Engine::Get().time().time;
    // Steps over due times already past: with next at 10, a step of 0.5 and now at 11.2, it goes
    // through 10.5 and 11 and settles on 11.5.
    do next += every;
    while (next <= now);
    // The small tolerance counts a frame as due when rounding leaves its time a hair short of
    // next.
    co_await engine::Until([next] { return engine::Engine::Get().time().time + 1e-9 >= next; });
  }
}

void TimerManager::Run() {
  if (objects_.empty()) return;
  // Entries added by a target during the run are reached in the same run.
  for (size_t i = 0; i < objects_.size(); ++i) {
    // The loop uses an index and its own shared pointer because an entry added during a tick can
    // reallocate the vector, which would invalidate iterators and references.
    auto entry = objects_[i];  // a target may edit the list
    if (entry->delete_ || entry->stop) continue;
    ITimerBehaviour* behaviour = entry->Behaviour();
    if (!behaviour) continue;
    try {
      behaviour->TimerUpdate();
    } catch (const std::exception& e) {
      engine::Log::Errorf("TimerUpdate of {} failed: {}", entry->className, e.what());
    }
    // Reached after a caught exception too, so a failed update counts as a tick.
    entry->tick += 1;
  }
  // Goes backwards so that erasing an entry does not shift those still to be checked.
  for (size_t i = objects_.size(); i-- > 0;)
    if (objects_[i]->delete_) objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::shared_ptr<TimerInfo> TimerManager::Find(const std::shared_ptr<TimerInfo>& info) const {
  if (!info) return nullptr;
  auto it = std::find(objects_.begin(), objects_.end(), info);
  return it == objects_.end() ? nullptr : *it;
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (!info || Find(info)) return;
  if (info->target && !info->Behaviour())
    engine::Log::Warningf("AddTimerEvent: the target of {} has no TimerUpdate; it will not tick",
                          info->className);
  objects_.push_back(info);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  // The entry stays in the list until the end of the next run. Until then AddTimerEvent still
  // finds it and does nothing; ResumeTimerEvent is what takes the mark back.
  if (auto entry = Find(info)) entry->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (auto entry = Find(info)) entry->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (auto entry = Find(info)) entry->delete_ = false;
}

}  // namespace Tessaro
