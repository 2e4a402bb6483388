/*
 * Keeps one active render target per engine, which the static accessors of RenderTexture read and
 * set through the same RenderState object that ActiveTargetScope pushes to.
 */
#include "platform/engine/render/RenderState.h"

#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/SystemInfo.h"

namespace engine {

RenderState& RenderState::Get() { return EngineService<RenderState>::Get(); }

void RenderState::Push(RenderTexture* target) {
  // A null target is saved as well, since the screen is also a state that Pop has to restore.
  stack_.push_back(active_);
  active_ = target;
}

void RenderState::Pop() {
  if (stack_.empty()) return;
  active_ = stack_.back();
  stack_.pop_back();
}

RenderTexture* RenderTexture::active() { return RenderState::Get().active(); }
void RenderTexture::setActive(RenderTexture* target) { RenderState::Get().setActive(target); }

bool SystemInfo::supportsImageEffects() { return RenderState::Get().supportsImageEffects; }
void SystemInfo::setSupportsImageEffects(bool supported) { RenderState::Get().supportsImageEffects = supported; }

}  // namespace engine
