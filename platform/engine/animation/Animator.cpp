/*
 * Stores animation parameters and states as plain data and delivers clip events to the components
 * beside the animator. Parameters of all three types share one map, so a name holds one value of
 * one type at a time. ClipEnded by name finds the clip in the controller and passes it to the
 * overload that does the delivery.
 */
#include "platform/engine/animation/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

namespace {
// A name stored under another type reads as the default, without conversion: after SetFloat("x",
// 2), GetInteger("x") gives 0.
template <typename T>
T Read(const std::map<std::string, std::variant<int, float, bool>, std::less<>>& map, std::string_view name) {
  auto it = map.find(name);
  if (it == map.end()) return T{};
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return T{};
}
}  // namespace

void Animator::SetInteger(std::string_view name, int value) { parameters_.insert_or_assign(std::string(name), value); }
int Animator::GetInteger(std::string_view name) const { return Read<int>(parameters_, name); }
void Animator::SetFloat(std::string_view name, float value) { parameters_.insert_or_assign(std::string(name), value); }
float Animator::GetFloat(std::string_view name) const { return Read<float>(parameters_, name); }
void Animator::SetBool(std::string_view name, bool value) { parameters_.insert_or_assign(std::string(name), value); }
bool Animator::GetBool(std::string_view name) const { return Read<bool>(parameters_, name); }
// A trigger is an ordinary bool parameter, so it stays set until ResetTrigger and GetBool sees it
// too.
void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }
bool Animator::GetTrigger(std::string_view name) const { return GetBool(name); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  auto it = states_.find(layer);
  return it == states_.end() ? AnimatorStateInfo{} : it->second;
}

void Animator::SetCurrentState(int layer, std::string name, float normalizedTime) {
  states_[layer] = {std::move(name), normalizedTime};
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  plays_.push_back({stateNameHash, layer, normalizedTime});
}

int Animator::ClipEnded(const AnimationClip& clip) {
  int taken = 0;
  auto events = clip.events;  // a receiver may add events to the clip
  for (auto& event : events) {
    bool handled = false;
    if (SceneObject* object = sceneObject()) {
      // Receivers may add or remove components while they run, so the loop walks its own list of
      // handles instead of the object's. The list is rebuilt for each event, so a component added
      // by one event can receive the next.
      std::vector<Ref<Component>> targets;
      for (auto& c : object->components()) targets.emplace_back(c.get());
      for (auto& target : targets) {
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(target.get());
        if (!receiver) continue;
        try {
          // Delivery goes on after the first taker, so several components may handle one event,
          // yet it adds only one to the count.
          if (receiver->ReceiveAnimationEvent(event)) handled = true;
        } catch (const std::exception& e) {
          // A throwing receiver does not stop the others. If none of them takes the event, it
          // still counts as unhandled below.
          Log::Errorf("Exception in animation event {}: {}", event.functionName, e.what());
        }
      }
    }
    if (handled)
      ++taken;
    else if (event.requireReceiver)
      Log::Errorf("Animation event {} of clip {} on {} has no receiver", event.functionName, clip.name,
                  sceneObject() ? sceneObject()->name() : std::string("?"));
  }
  return taken;
}

int Animator::ClipEnded(std::string_view clipName) {
  // The first clip with the name wins, and empty entries are skipped.
  if (controller_)
    for (auto& clip : controller_->animationClips)
      if (clip && clip->name == clipName) return ClipEnded(*clip);
  Log::Errorf("Animator on {}: no clip {}", sceneObject() ? sceneObject()->name() : std::string("?"), clipName);
  return 0;
}

void Animator::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  if (auto it = fields.find("speed"); it != fields.end() && it->is_number()) speed_ = it->get<float>();
  // "controller": { "name": "...", "clips": [ { "name": "...", "length": 1.5 } ] }
  if (auto it = fields.find("controller"); it != fields.end() && it->is_object()) {
    // A fresh controller replaces the former one whole, so clips are not merged. Entries that are
    // not objects are skipped, and a clip without a numeric length keeps 0.
    auto controller = std::make_shared<AnimatorController>();
    controller->name = it->value("name", std::string());
    if (auto clips = it->find("clips"); clips != it->end() && clips->is_array())
      for (auto& c : *clips) {
        if (!c.is_object()) continue;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = c.value("name", std::string());
        if (auto l = c.find("length"); l != c.end() && l->is_number()) clip->length = l->get<float>();
        controller->animationClips.push_back(std::move(clip));
      }
    controller_ = std::move(controller);
  }
}

}  // namespace engine
