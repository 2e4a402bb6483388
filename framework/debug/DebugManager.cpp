#include "framework/debug/DebugManager.h"

#include "platform/engine/core/Engine.h"

void DebugManager::Start() {
  frames = 0;
  lastInterval = engine::Engine::Get().time().unscaledTime;
  myStyle.fontSize = 30;
  myStyle.textColor = engine::Color{1, 0, 0, 1};
  rect = engine::Rect{30, 30, 100, 100};
}

void DebugManager::Update() {
  frames += 1;
  const double now = engine::Engine::Get().time().unscaledTime;
  timeNow = static_cast<float>(now);
  if (now > lastInterval + updateInterval) {
    fps = static_cast<float>(frames / (now - lastInterval));  // now > lastInterval: no division by zero
    frames = 0;
    lastInterval = now;
  }
}
