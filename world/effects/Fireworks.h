#pragma once
// Fireworks: each firework plays its animation when fired ("state" 1) and returns
// to rest ("state" 0) at the end of its clip; the manager fires groups of them on a
// repeating timer and rests between rounds.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"

class Fireworks final : public engine::CloneableComponent<Fireworks>, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kFireOver = "OnFireOver";

  std::string_view className() const override { return "Fireworks"; }

  // The object's animator, looked up on each use.
  engine::Animator* fireAnimator() const;

  void DoFire();
  // The end of a clip. Its event reaches only the components of the animator's own
  // object, so the shared event (argument 0) is this firework's; an event that
  // names another firework is not.
  void OnFireOver(int instanceID);

  void Start() override;
  bool ReceiveAnimationEvent(const engine::AnimationEvent& event) override;

  Fireworks() = default;

 protected:
  friend class engine::CloneableComponent<Fireworks>;
  // A copy sets itself up again.
  Fireworks(const Fireworks& other) : engine::CloneableComponent<Fireworks>(other) {}

 private:
  // Sets the firework up for its clips, once: at its first frame, or earlier when it
  // is fired before that (a manager above it starts first and fires at once).
  void Prepare();
  bool prepared_ = false;
};

class FireworksManager final : public engine::CloneableComponent<FireworksManager> {
 public:
  std::string_view className() const override { return "FireworksManager"; }

  std::vector<engine::Ref<engine::SceneObject>> fireworksesGroup;
  float groupInterval = 0;
  float totleInterval = 0;
  float count = 0;
  int currentIndex = 0;
  bool bRest = false;

  // One tick of the timer: fires the next group, or starts the pause after the last.
  void PlayFireworksGroup();

  void Start() override;
  void Update() override;
  bool ReceiveMessage(std::string_view operation, std::string_view argument) override;

  // { "fireworksesGroup": [ "path", ... ] (world/anim/ObjectPath.h), "groupInterval": 1,
  //   "totleInterval": 3 }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  FireworksManager() = default;

 protected:
  friend class engine::CloneableComponent<FireworksManager>;
  FireworksManager(const FireworksManager& other);

 private:
  engine::Routine RepeatTicks(float period);

  std::vector<std::string> groupPaths_;
  engine::RoutineHandle timer_;
};
