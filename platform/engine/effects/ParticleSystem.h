#pragma once
// Particle system records: playing or stopped, duration and simulation speed.
// Nothing is simulated; a system plays from its wake (unless playOnAwake is off)
// until Stop.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace engine {

class ParticleSystem final : public CloneableComponent<ParticleSystem> {
 public:
  std::string_view className() const override { return "ParticleSystem"; }

  float simulationSpeed() const { return simulationSpeed_; }
  void setSimulationSpeed(float speed) { simulationSpeed_ = speed; }
  float duration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_; }
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }

  void Awake() override {
    if (playOnAwake_) playing_ = true;
  }
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  float simulationSpeed_ = 1;
  float duration_ = 5;
  bool loop_ = true;
  bool playOnAwake_ = true;
  bool playing_ = false;
};

}  // namespace engine
