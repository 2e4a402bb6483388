#include "world/effects/EffectDelay.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"

float EffectDelay::Now() { return static_cast<float>(engine::Engine::Get().time().unscaledTime); }

void EffectDelay::ShowChildren(bool show) {
  std::vector<engine::Ref<engine::SceneObject>> children;
  for (auto& child : sceneObject()->children()) children.emplace_back(child.get());
  for (auto& child : children)
    if (child) child->SetActive(show);
}

void EffectDelay::Start() {
  ShowChildren(false);
  _timer = delayTime;
  _lastTime = Now();
  _done = false;
  if (delayTime <= 0) {
    ShowChildren(true);
    _done = true;
  }
}

void EffectDelay::Update() {
  if (_done) return;
  float step;
  if (ignoreTimeScale) {
    const float now = Now();
    step = now - _lastTime;
    _lastTime = now;
  } else {
    step = engine::Engine::Get().time().deltaTime;
  }
  if (!activeTool) return;  // stopped: the time passes uncounted
  _timer -= step;
  if (_timer <= 0) {
    ShowChildren(true);
    _done = true;
  }
}

void EffectDelay::restart() {
  activeTool = true;
  _timer = delayTime;
  _done = false;
  // A fresh reading: otherwise the time since the last counted step (all of it,
  // once the delay had run out) would count against the new delay.
  _lastTime = Now();
  if (sceneObject()) ShowChildren(false);
}

void EffectDelay::stop() { activeTool = false; }

void EffectDelay::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  activeTool = fields.value("activeTool", activeTool);
  delayTime = fields.value("delayTime", delayTime);
  ignoreTimeScale = fields.value("ignoreTimeScale", ignoreTimeScale);
}
