#pragma once
// Keeps the children of an effect hidden for a delay, counted in real time (a
// paused game still shows them) or in game time.

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"

class EffectDelay final : public engine::CloneableComponent<EffectDelay> {
 public:
  std::string_view className() const override { return "EffectDelay"; }

  bool activeTool = true;  // cleared by stop: the countdown holds until restart
  float delayTime = 0;
  bool ignoreTimeScale = true;
  float _timer = 0;
  bool _done = false;
  float _lastTime = 0;

  // Hides the children and counts the whole delay again, from now.
  void restart();
  // Holds the countdown where it is.
  void stop();

  void Start() override;
  void Update() override;

  // { "delayTime": 1.5, "ignoreTimeScale": true }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  void ShowChildren(bool show);
  static float Now();
};
