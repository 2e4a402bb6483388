#pragma once
// Per-engine render state: the active render target (none: the screen) with its
// save-and-restore stack, and the device setting for image effects.

#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/render/RenderTexture.h"

namespace engine {

class RenderState final : public Object {
 public:
  RenderState() : Object("RenderState") {}
  std::string_view className() const override { return "RenderState"; }
  static RenderState& Get();

  // A destroyed target reads as none, so a released temporary never stays active.
  RenderTexture* active() const { return active_.get(); }
  void setActive(RenderTexture* target) { active_ = target; }
  void Push(RenderTexture* target);
  void Pop();  // a pop without a push keeps the current target
  size_t depth() const { return stack_.size(); }

  bool supportsImageEffects = true;
  bool screenReadLogged = false;  // reading the screen is said once per engine

 private:
  Ref<RenderTexture> active_;
  std::vector<Ref<RenderTexture>> stack_;
};

// Makes a target active for a scope and restores the previous one after it.
class ActiveTargetScope {
 public:
  explicit ActiveTargetScope(RenderTexture* target) { RenderState::Get().Push(target); }
  ~ActiveTargetScope() { RenderState::Get().Pop(); }
  ActiveTargetScope(const ActiveTargetScope&) = delete;
  ActiveTargetScope& operator=(const ActiveTargetScope&) = delete;
};

}  // namespace engine
