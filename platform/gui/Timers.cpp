#include "platform/gui/Timers.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/core/Log.h"

namespace gui {

int Timers::Add(float interval, int repeat, Callback callback, std::any param) {
  if (!callback) return 0;
  entries_.push_back({nextId_, std::max(0.0f, interval), std::max(0, repeat), 0, std::move(callback), std::move(param)});
  return nextId_++;
}

bool Timers::Exists(int id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id && !e.removed; });
}

void Timers::Remove(int id) {
  for (auto& e : entries_)
    if (e.id == id) e.removed = true;
  if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void Timers::Clear() {
  for (auto& e : entries_) e.removed = true;
  if (!running_) entries_.clear();
}

size_t Timers::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void Timers::Advance(float deltaSeconds) {
  if (running_) return;
  running_ = true;
  // Index walk over the entries present at the start: callbacks may add (appended,
  // not run now) or remove (flagged, skipped) while this runs.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].removed) continue;
    entries_[i].elapsed += deltaSeconds;
    if (entries_[i].elapsed < entries_[i].interval) continue;
    entries_[i].elapsed = entries_[i].interval > 0 ? entries_[i].elapsed - entries_[i].interval : 0;
    bool last = entries_[i].repeat == 1;
    if (entries_[i].repeat > 1) --entries_[i].repeat;
    if (last) entries_[i].removed = true;
    // The entry may move when a callback adds timers: call through copies.
    auto callback = entries_[i].callback;
    auto param = entries_[i].param;
    try {
      callback(param);
    } catch (const std::exception& e) {
      // One failing callback does not stop the others.
      engine::Log::Error(std::string("UI timer callback failed: ") + e.what());
    }
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace gui
