/*
 * Looks up the animator once at start, writes its "state" on a press and checks layer 0 on each
 * update to clear it; without an animator a press just logs.
 */
#include "world/anim/CommonAnimatorCtrl.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"

void CommonAnimatorCtrl::Start() { animator = sceneObject()->GetComponent<engine::Animator>(); }

void CommonAnimatorCtrl::Update() {
  if (!animator) return;
  auto state = animator->GetCurrentAnimatorStateInfo(0);
  if (state.IsName("Show") && state.normalizedTime > 0.1f) animator->SetInteger("state", 0);
}

void CommonAnimatorCtrl::OnMouseDown() {
  engine::Log::Info("OnMouseDown");
  if (animator) animator->SetInteger("state", 12);
}
