#pragma once
// The UI stage: one per process, on a scene object "Stage" kept across scene loads
// (made again when that object is gone). It plays the UI's sounds through its own
// audio source.

#include <string_view>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Component.h"

namespace gui {

class Stage final : public engine::Component {
 public:
  std::string_view className() const override { return "Stage"; }

  static Stage& inst();
  // None before the stage is first used (or after its object went).
  static Stage* TryGet();

  float soundVolume() const { return soundVolume_; }
  void setSoundVolume(float volume) { soundVolume_ = volume; }

  // Plays the clip once at volumeScale times the stage's sound volume.
  void PlayOneShotSound(engine::AudioClip* clip, float volumeScale = 1);
  engine::AudioSource* audioSource() const;

 private:
  float soundVolume_ = 1;
};

}  // namespace gui
