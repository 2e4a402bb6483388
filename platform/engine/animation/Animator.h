#pragma once
// Animator records: parameters, speed, the current state and the clips of its
// controller. Nothing is sampled; tests (and callers) set the current state and
// say when a clip ended, which delivers the clip's events.
//
// Controllers are shared like the assets they stand for: every animator made from
// one template (or given the same controller) sees the same clips, so an event
// added to a clip through one animator is delivered through all of them.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/core/Component.h"

namespace engine {

// An event at a time of a clip, calling an operation by name on the components of
// the animator's object.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
  bool requireReceiver = true;  // false: no error when no component takes it
};

// Components that take animation events implement this; true when the name was
// theirs.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  std::vector<AnimationEvent> events;

  void AddEvent(AnimationEvent event) { events.push_back(std::move(event)); }
};

struct AnimatorController {
  std::string name;
  std::vector<std::shared_ptr<AnimationClip>> animationClips;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  bool IsName(std::string_view state) const { return name == state; }
};

class Animator final : public CloneableComponent<Animator> {
 public:
  std::string_view className() const override { return "Animator"; }

  // Parameters by name. Reading one never set gives its default (0, false).
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;

  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

  // The current state of a layer, as set by SetCurrentState (an unnamed state at
  // time 0 until then).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  void SetCurrentState(int layer, std::string name, float normalizedTime);

  // Play requests, recorded in order.
  struct PlayCall {
    int stateNameHash;
    int layer;
    float normalizedTime;
  };
  void Play(int stateNameHash, int layer = -1, float normalizedTime = -1);
  const std::vector<PlayCall>& playCalls() const { return plays_; }

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) { controller_ = std::move(c); }

  // The clip reached its end: its events go, in their order, to the components of
  // this object that take them. Returns how many were taken.
  int ClipEnded(const AnimationClip& clip);
  // By clip name; an unknown name logs an error and delivers nothing.
  int ClipEnded(std::string_view clipName);

  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  using Value = std::variant<int, float, bool>;
  std::map<std::string, Value, std::less<>> parameters_;
  float speed_ = 1;
  std::map<int, AnimatorStateInfo> states_;
  std::vector<PlayCall> plays_;
  std::shared_ptr<AnimatorController> controller_;
};

}  // namespace engine
