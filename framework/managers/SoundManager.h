#pragma once
// Tessaro.SoundManager ("SoundManager"): background music on the host object's
// audio source, positional effects, the sounds of UI packages, routing of sources
// to the mixer's groups, and the music and effect switches. The player's choices
// are the stored preferences "Tessaro_BackSound" and "Tessaro_SoundEffect" (1 on,
// the default); the scripts write them. Main thread only.
//
// Channel numbers index the mixer groups that match "Master", in the mixer's order;
// channel 1 carries the music.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Manager.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Math.h"
#include "platform/gui/PackageItem.h"
#include "platform/lua/ScriptCallback.h"

namespace Tessaro {

class SoundManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.SoundManager";
  static constexpr int kMusicChannel = 1;
  std::string_view className() const override { return kClassName; }

  void Start() override;

  engine::AudioSource* MainAudioSource() const { return m_audioSource.get(); }
  bool GetBattleSoundEffectIsPlaying() const { return SoundEffectIsPlaying; }

  using ClipCallback = lua::ScriptCallback<engine::AudioClip*>;
  // A clip loaded before under the same path answers at once; otherwise the clip is
  // loaded from its bundle and cached before the callback runs.
  void LoadAudioClip(const std::string& path, ClipCallback callback);

  // Starts looping music; delayTime has no effect. Asking again for the music that
  // plays does nothing; of several loads in flight only the latest request plays.
  void PlayBacksound(const std::string& path, float delayTime = 0);
  void StopBacksound();
  // Whether the current music's clip is the asset the path names (ASCII case is
  // ignored).
  bool IsBackSound(const std::string& path) const;
  bool CanPlayBackSound() const;
  bool CanPlaySoundEffect() const;

  // A one-shot at a world position, when effects are allowed.
  void Play(engine::AudioClip* clip, engine::Vector3 position);

  // Plays a UI package sound once through the stage; its length in seconds, or 0.
  float PlaySoundByUI(const std::string& url, float volumeScale, bool reLoad);
  void RemoveSoundByUI(const std::string& url);
  void StopSoundByUI();

  // Routes the object's audio source (added when missing) to mixer group `channel`.
  // Nothing without mixer groups; std::out_of_range for a channel outside them.
  void SetOutputAudioMixer(engine::SceneObject* go, int channel);

  void SwtichBGM(bool bState);
  void SwtichEff(bool bState);

  // The groups that match "Master", or none when the main source has no mixer group.
  const std::optional<std::vector<engine::Ref<engine::AudioMixerGroup>>>& audioMixerGroups() const {
    return m_audioMixerGroups;
  }
  bool IsSoundCached(const std::string& path) const;

 private:
  std::map<std::string, std::shared_ptr<gui::PackageItem>, std::less<>> m_audioClipMap;
  engine::Ref<engine::AudioSource> m_audioSource;
  std::map<std::string, engine::Ref<engine::AudioClip>, std::less<>> sounds;
  std::optional<std::vector<engine::Ref<engine::AudioMixerGroup>>> m_audioMixerGroups;
  bool SoundEffectIsPlaying = true;
  uint64_t musicRequest_ = 0;  // the latest PlayBacksound; older loads are ignored
};

}  // namespace Tessaro
