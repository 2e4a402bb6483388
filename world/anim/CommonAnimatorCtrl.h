#pragma once
// Plays a one-off animation when its object is pressed: the press sets the
// animator's "state" to 12, and once the "Show" state is under way it goes back to 0.

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Component.h"

class CommonAnimatorCtrl final : public engine::CloneableComponent<CommonAnimatorCtrl> {
 public:
  std::string_view className() const override { return "CommonAnimatorCtrl"; }

  engine::Ref<engine::Animator> animator;

  void Start() override;
  void Update() override;
  void OnMouseDown() override;

  CommonAnimatorCtrl() = default;

 protected:
  friend class engine::CloneableComponent<CommonAnimatorCtrl>;
  // A copy finds its own animator when it starts.
  CommonAnimatorCtrl(const CommonAnimatorCtrl& other) : engine::CloneableComponent<CommonAnimatorCtrl>(other) {}
};
