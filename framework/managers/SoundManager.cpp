/*
 * Plays background music through one audio source on the host object and sends effects through
 * point playback or the UI stage. Start has to run first, since it sets the source and the mixer
 * groups that the music and routing methods use. PlayBacksound goes through LoadAudioClip, which
 * answers from the cache or after a load, and a request counter decides whether the answer still
 * matters. Clips from bundles and sounds from UI packages are cached in separate maps. The two
 * switches act on volume and mixer levels and do not touch the stored preferences.
 */
#include "framework/managers/SoundManager.h"

#include <stdexcept>

#include "core/AppConst.h"
#include "core/ManagerName.h"
#include "framework/util/UtilPlatform.h"
#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"
#include "resources/BundleUri.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

namespace {
const std::string& BackSoundKey() {
  static const std::string key = std::string(AppConst::AppPrefix) + "BackSound";
  return key;
}
const std::string& SoundEffectKey() {
  static const std::string key = std::string(AppConst::AppPrefix) + "SoundEffect";
  return key;
}
}  // namespace

void SoundManager::Start() {
  auto* source = sceneObject()->GetComponent<engine::AudioSource>();
  if (!source) source = sceneObject()->AddComponent<engine::AudioSource>();
  m_audioSource = source;
  if (auto* group = source->outputAudioMixerGroup())
    if (auto* mixer = group->audioMixer()) {
      // Filled only when the source already has a group with a mixer. Otherwise the optional stays
      // empty, and SetOutputAudioMixer returns without doing anything.
      std::vector<engine::Ref<engine::AudioMixerGroup>> groups;
      for (auto* g : mixer->FindMatchingGroups("Master")) groups.emplace_back(g);
      m_audioMixerGroups = std::move(groups);
    }
}

bool SoundManager::IsSoundCached(const std::string& path) const {
  auto it = sounds.find(path);
  // An entry can outlive its clip, so the Ref is tested too; a destroyed clip counts as not
  // cached.
  return it != sounds.end() && it->second;
}

void SoundManager::LoadAudioClip(const std::string& path, ClipCallback callback) {
  if (auto it = sounds.find(path); it != sounds.end() && it->second) {
    // An exception from the callback reaches the caller here, whereas the loading path below
    // catches and logs it.
    callback.Invoke(it->second.get());
    return;
  }
  auto* resources = facade()->GetManager<ResourceManager>(ManagerName::Resource);
  if (!resources) {
    engine::Log::Error("LoadAudioClip: there is no resource manager to load " + path);
    return;
  }
  std::string bundle, asset;
  Util::ParseBundleAssetURI(path, bundle, asset);
  callback.SetPolicy(lua::CallbackPolicy::OneShot);
  engine::Ref<SoundManager> self(this);
  resources->LoadAsset<engine::AudioClip>(
      bundle, {asset}, "",
      [self, path, callback](engine::AssetBundle*, const ObjectArray& objects, const std::string&) {
        auto* clip = objects.empty() ? nullptr : dynamic_cast<engine::AudioClip*>(objects.front());
        if (!clip) {
          // The captured callback is const inside this lambda, so Clear is called on a copy.
          auto released = callback;
          released.Clear();  // never called: the script reference goes now
          return;
        }
        // Cached first, so a failing callback does not lose the clip.
        if (auto* manager = self.get()) {
          auto& entry = manager->sounds[path];
          // When two loads of one path overlap, the clip that arrived first stays cached; a
          // missing or dead entry is filled.
          if (!entry) entry = clip;
        }
        try {
          callback.Invoke(clip);
        } catch (const std::exception& e) {
          engine::Log::Errorf("LoadAudioClip {}: the callback failed: {}", path, e.what());
        }
      });
}

void SoundManager::PlayBacksound(const std::string& path, float) {
  // If A is request 1 and B is request 2, and A's clip arrives last, 1 no longer equals the
  // counter and A is dropped.
  const uint64_t request = ++musicRequest_;
  // Has to precede StopBacksound, which clears the clip that this test compares with.
  if (IsBackSound(path)) return;
  StopBacksound();
  engine::Ref<SoundManager> self(this);
  // For a cached clip this lambda runs before LoadAudioClip returns, so the old music must already
  // be stopped by now.
  LoadAudioClip(path, ClipCallback([self, request, path](engine::AudioClip* clip) {
    auto* manager = self.get();
    if (!manager || request != manager->musicRequest_) return;  // a later request wins
    auto* source = manager->m_audioSource.get();
    if (!source) return;
    try {
      // The music channel is 1, so this throws when fewer than two groups matched. The catch lets
      // playback go on without the routing.
      manager->SetOutputAudioMixer(manager->sceneObject(), kMusicChannel);
    } catch (const std::out_of_range& e) {
      engine::Log::Errorf("PlayBacksound {}: the music plays unrouted: {}", path, e.what());
    }
    source->setLoop(true);
    source->setClip(clip);
    source->Play();
  }));
}

void SoundManager::StopBacksound() {
  auto* source = m_audioSource.get();
  // Without a clip there is nothing to stop, and the memory cleanup is skipped too.
  if (!source || !source->clip()) return;
  source->Stop();
  // With the clip cleared, IsBackSound is false for every path, so the same music can be started
  // again.
  source->setClip(nullptr);
  Util::ClearMemory();
}

bool SoundManager::IsBackSound(const std::string& path) const {
  auto* source = m_audioSource.get();
  auto* clip = source ? source->clip() : nullptr;
  // The path names the music when it contains the clip's name (asset names fold
  // case, so the test does too): "sound/bgm@townhall" while "bgm@town" plays.
  return clip && engine::AsciiFindIgnoreCase(path, clip->name()) != std::string_view::npos;
}

// The preference is read on each call, so a change by the scripts counts at once. Any stored value
// other than 1 means off.
bool SoundManager::CanPlayBackSound() const { return engine::Engine::Get().prefs().GetInt(BackSoundKey(), 1) == 1; }

bool SoundManager::CanPlaySoundEffect() const {
  return engine::Engine::Get().prefs().GetInt(SoundEffectKey(), 1) == 1;
}

void SoundManager::Play(engine::AudioClip* clip, engine::Vector3 position) {
  if (CanPlaySoundEffect()) engine::AudioSource::PlayClipAtPoint(clip, position);
}

float SoundManager::PlaySoundByUI(const std::string& url, float volumeScale, bool reLoad) {
  // Dropping the entry forces a new lookup in the package below.
  if (reLoad) m_audioClipMap.erase(url);
  auto it = m_audioClipMap.find(url);
  if (it == m_audioClipMap.end()) {
    auto item = gui::UIPackage::GetItemShared(url);
    // Items that are missing or are not sounds are not cached, so a later call looks them up
    // again.
    if (!item || item->type != gui::PackageItemType::Sound) return 0;
    it = m_audioClipMap.emplace(url, std::move(item)).first;
  }
  engine::AudioClip* clip = it->second->audioClip();
  if (!clip) return 0;
  gui::Stage::inst().PlayOneShotSound(clip, volumeScale);
  return clip->length();
}

void SoundManager::RemoveSoundByUI(const std::string& url) { m_audioClipMap.erase(url); }

void SoundManager::StopSoundByUI() {
  if (auto* stage = gui::Stage::TryGet())
    if (auto* source = stage->audioSource()) source->Stop();
}

void SoundManager::SetOutputAudioMixer(engine::SceneObject* go, int channel) {
  // Tested first: without mixer groups there is no warning for a missing object and no audio
  // source is added.
  if (!m_audioMixerGroups) return;
  if (!go || go->destroyed()) {
    engine::Log::Warning("SetOutputAudioMixer: no object given");
    return;
  }
  const auto& groups = *m_audioMixerGroups;
  // With two groups, channels 0 and 1 pass, while -1 and 2 throw. The test comes before
  // AddComponent, so a bad channel leaves the object unchanged.
  if (channel < 0 || static_cast<size_t>(channel) >= groups.size())
    throw std::out_of_range("SetOutputAudioMixer: channel " + std::to_string(channel) + " is outside the " +
                            std::to_string(groups.size()) + " mixer groups");
  auto* source = go->GetComponent<engine::AudioSource>();
  if (!source) source = go->AddComponent<engine::AudioSource>();
  source->setOutputAudioMixerGroup(groups[static_cast<size_t>(channel)].get());
}

void SoundManager::SwtichBGM(bool bState) {
  // Only the volume changes; the source is not stopped, so the music need not be started again
  // when switched back on.
  if (auto* source = m_audioSource.get()) source->setVolume(bState ? 1.0f : 0.0f);
}

void SoundManager::SwtichEff(bool bState) {
  // Set before the mixer tests, so GetBattleSoundEffectIsPlaying reports the switch even when
  // there is no mixer to adjust.
  SoundEffectIsPlaying = bState;
  if (!m_audioMixerGroups || m_audioMixerGroups->empty()) return;
  // The first group serves only to reach the mixer; the level is then set on three named
  // parameters of that mixer, not on the group.
  auto* group = m_audioMixerGroups->front().get();
  auto* mixer = group ? group->audioMixer() : nullptr;
  if (!mixer) return;
  const float level = bState ? 0.0f : -80.0f;
  for (std::string_view name : {"ArmySound", "EffectSound", "OtherSound"}) mixer->SetFloat(name, level);
}

}  // namespace Tessaro
