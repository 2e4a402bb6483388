/*
 * Owns the list of tweens and steps it from a hook on the engine's frame. The advancing_ flag ties
 * the methods together: while a pass runs, the list may grow but is not pruned, so the pass can go
 * by index. Kill and Complete work on a copied list and leave pruning to the running pass.
 */
#include "platform/engine/tween/TweenRunner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/Log.h"

namespace engine {

TweenRunner& TweenRunner::Get() { return EngineService<TweenRunner>::Get(); }

TweenRunner::TweenRunner(Engine& engine) : Object("TweenRunner"), engine_(engine) {
  // The hook captures this, so the destructor has to remove it.
  hookId_ = engine_.AddHook(FramePhase::AfterUpdate, [this] { Advance(engine_.time().deltaTime); });
}

TweenRunner::~TweenRunner() {
  // Handles kept elsewhere read as ended; nothing runs any more.
  for (auto& tween : tweens_)
    if (tween->isActive()) tween->Finish(Tween::State::Killed, false);
  // The engine owns this runner: it may be tearing down, but its hook list is still there.
  engine_.RemoveHook(hookId_);
}

void TweenRunner::Advance(float deltaSeconds) {
  // A callback that advances the runner again is ignored rather than stepping tweens twice.
  if (advancing_) return;
  advancing_ = true;
  const size_t count = tweens_.size();  // tweens made during this pass wait for the next
  for (size_t i = 0; i < count; ++i) {
    // The copy keeps the tween alive, and indexing survives a callback that adds tweens and makes
    // the vector reallocate.
    std::shared_ptr<Tween> tween = tweens_[i];
    try {
      tween->Advance(deltaSeconds);
    } catch (const std::exception& e) {
      Log::Errorf("Exception in tween callback: {}", e.what());
      tween->Finish(Tween::State::Killed, false);
    } catch (...) {
      Log::Error("Exception in tween callback");
      tween->Finish(Tween::State::Killed, false);
    }
  }
  // Reached after exceptions too, since both handlers swallow them; a flag left set would block
  // later passes.
  advancing_ = false;
  Prune();
}

void TweenRunner::Prune() {
  std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

int TweenRunner::Kill(const Object* target, bool complete) {
  int n = 0;
  // Walks a snapshot, as callbacks may change the list. The count includes a tween that an earlier
  // one's callback ended meanwhile.
  for (auto& tween : TweensOf(target)) {
    tween->Kill(complete);
    ++n;
  }
  if (!advancing_) Prune();
  return n;
}

int TweenRunner::Complete(const Object* target, bool withCallbacks) {
  int n = 0;
  for (auto& tween : TweensOf(target)) {
    tween->Complete(withCallbacks);
    ++n;
  }
  if (!advancing_) Prune();
  return n;
}

std::vector<std::shared_ptr<Tween>> TweenRunner::TweensOf(const Object* target) const {
  std::vector<std::shared_ptr<Tween>> out;
  // Free tweens also have a null target and would otherwise match.
  if (!target) return out;
  for (auto& tween : tweens_)
    if (tween->isActive() && tween->target() == target) out.push_back(tween);
  return out;
}

bool TweenRunner::IsTweening(const Object* target) const { return !TweensOf(target).empty(); }

size_t TweenRunner::count() const {
  // Ended tweens can stay listed until the next prune, so the list's size would count too many.
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [](const std::shared_ptr<Tween>& t) { return t->isActive(); }));
}

}  // namespace engine
