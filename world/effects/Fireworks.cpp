/*
 * Fires groups of fireworks on a timer. The manager's routine calls PlayFireworksGroup at each
 * tick, which calls DoFire on the enabled fireworks of the group at currentIndex; the clip's end
 * event comes back through ReceiveAnimationEvent to OnFireOver, which puts the animator to rest.
 * Against its name, bRest is true while a round is being fired and false during the pause, which
 * Update times with count.
 */
#include "world/effects/Fireworks.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "world/anim/ObjectPath.h"

engine::Animator* Fireworks::fireAnimator() const {
  return sceneObject() ? sceneObject()->GetComponent<engine::Animator>() : nullptr;
}

void Fireworks::Start() { Prepare(); }

void Fireworks::Prepare() {
  // Without this check, a Start that follows an early DoFire would set "state" back to 0 and
  // cancel the shot.
  if (prepared_) return;
  prepared_ = true;
  engine::Animator* animator = fireAnimator();
  if (animator) {
    // Clips are shared by every firework on the same controller: one end event per
    // clip, added by the first of them, serves them all.
    if (const auto& controller = animator->runtimeAnimatorController())
      for (auto& clip : controller->animationClips) {
        if (!clip) continue;
        bool present = std::any_of(clip->events.begin(), clip->events.end(), [&](const engine::AnimationEvent& e) {
          // The exact float comparison works because the event's time was copied from this same
          // length.
          return e.functionName == kFireOver && e.intParameter == 0 && e.time == clip->length;
        });
        if (!present) clip->AddEvent({clip->length, kFireOver, 0, 0, "", false});
      }
    animator->SetInteger("state", 0);
  }
  sceneObject()->SetActive(true);
}

void Fireworks::DoFire() {
  Prepare();
  if (auto* animator = fireAnimator()) animator->SetInteger("state", 1);
}

void Fireworks::OnFireOver(int instanceID) {
  if (instanceID != 0 && instanceID != GetInstanceID()) return;
  if (auto* animator = fireAnimator()) animator->SetInteger("state", 0);
}

bool Fireworks::ReceiveAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != kFireOver) return false;
  OnFireOver(event.intParameter);
  return true;
}

// With paths known the group list stays empty, so the copy's Start resolves them from its own
// object. The timer is not copied, as it drives the source.
FireworksManager::FireworksManager(const FireworksManager& other)
    : engine::CloneableComponent<FireworksManager>(other),
      fireworksesGroup(other.groupPaths_.empty() ? other.fireworksesGroup
                                                 : std::vector<engine::Ref<engine::SceneObject>>{}),
      groupInterval(other.groupInterval),
      totleInterval(other.totleInterval),
      count(other.count),
      currentIndex(other.currentIndex),
      bRest(other.bRest),
      groupPaths_(other.groupPaths_) {}

void FireworksManager::Start() {
  if (fireworksesGroup.empty() && !groupPaths_.empty())
    for (auto& path : groupPaths_) {
      auto* group = world::ResolveObjectPath(sceneObject(), path);
      if (!group) engine::Log::Warningf("FireworksManager on {}: no group at \"{}\"", sceneObject()->name(), path);
      // A path that is not found still takes a slot, so its tick passes with nothing fired and the
      // later groups keep their places.
      fireworksesGroup.emplace_back(group);
    }
  bRest = true;
  currentIndex = 0;
  // RepeatTicks divides by the period, and with a period of 0 each tick would be due at the start,
  // so it would never wait.
  if (groupInterval <= 0) {
    engine::Log::Errorf("FireworksManager on {}: the group interval {} is not positive; no fireworks",
                        sceneObject()->name(), groupInterval);
    return;
  }
  timer_ = StartRoutine(RepeatTicks(groupInterval));
}

engine::Routine FireworksManager::RepeatTicks(float period) {
  // Ticks fall at 0, period, 2 period, ... from the start, so frame lengths never
  // make the timer drift. The tolerance keeps a tick that falls on a frame boundary
  // in that frame despite rounding in the summed frame times. A frame longer than a
  // period ticks once; the ticks it missed are dropped.
  auto& time = engine::Engine::Get().time();
  const double start = time.time;
  constexpr double kTolerance = 1e-6;
  for (long long n = 0;; ++n) {
    const double due = start + static_cast<double>(n) * period;
    if (time.time + kTolerance < due)
      co_await engine::Until([&time, due] { return time.time + kTolerance >= due; });
    PlayFireworksGroup();
    // With period 1, a tick due at 1 but reached at 3.4 raises n to 3, and the next one is due at
    // 4; ticks 2 and 3 are dropped.
    n = std::max(n, static_cast<long long>((time.time + kTolerance - start) / period));
  }
}

void FireworksManager::PlayFireworksGroup() {
  if (!bRest) return;
  // With three groups, three ticks fire groups 0 to 2 and a fourth finds the index past the end
  // and starts the pause.
  if (currentIndex >= 0 && currentIndex < static_cast<int>(fireworksesGroup.size())) {
    auto& group = fireworksesGroup[static_cast<size_t>(currentIndex)];
    if (group)
      for (auto* firework : group->GetComponentsInChildren<Fireworks>())
        if (firework->enabled()) firework->DoFire();
    currentIndex += 1;
  } else {
    currentIndex = 0;
    bRest = false;
  }
}

void FireworksManager::Update() {
  if (bRest) return;
  count += engine::Engine::Get().time().deltaTime;
  // The end of the pause fires nothing itself: the next tick of the timer, which keeps running
  // through the pause, fires group 0.
  if (count > totleInterval) {
    bRest = true;
    count = 0;
  }
}

bool FireworksManager::ReceiveMessage(std::string_view operation, std::string_view) {
  if (operation != "PlayFireworksGroup") return false;
  // A message counts as a tick: it advances currentIndex just as the timer does.
  PlayFireworksGroup();
  return true;
}

void FireworksManager::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("fireworksesGroup"); it != fields.end() && it->is_array()) {
    groupPaths_.clear();
    // An entry that is not a string becomes an empty path, which keeps the positions of the
    // others.
    for (auto& entry : *it) groupPaths_.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
  }
  groupInterval = fields.value("groupInterval", groupInterval);
  totleInterval = fields.value("totleInterval", totleInterval);
}
