#pragma once
// An audio source: the clip it plays, looping, volume, its output mixer group and
// the one-shots played through it. Nothing is heard headless; playback is kept as
// state and advances with unscaled time, so a clip that does not loop stops after
// its length and one-shots end after theirs.

#include <string_view>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

class AudioSource final : public CloneableComponent<AudioSource> {
 public:
  std::string_view className() const override { return "AudioSource"; }

  AudioClip* clip() const { return clip_.get(); }
  void setClip(AudioClip* clip) { clip_ = clip; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1
  AudioMixerGroup* outputAudioMixerGroup() const { return output_.get(); }
  void setOutputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Playing with no clip plays nothing.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }

  struct OneShot {
    Ref<AudioClip> clip;
    float volumeScale = 1;
    double startedAt = 0;  // unscaled engine time
  };
  // Plays the clip once beside the source's own clip; Stop ends one-shots too.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1);
  // The one-shots still sounding.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

  // A temporary source at a world position that is destroyed when the clip ends.
  static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1);

  void OnEnable() override;
  void Update() override;
  void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) override;

 private:
  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> output_;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float volume_ = 1;
  bool playing_ = false;
  bool destroyWhenDone_ = false;
  float time_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
