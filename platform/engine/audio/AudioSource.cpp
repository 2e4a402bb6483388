/*
 * Keeps playback as state that Update moves on by unscaled time, so a scaled or stopped game clock
 * does not hold it back. The source's own clip runs on time_ and playing_, while a one-shot
 * carries its start time and is dropped once its clip's length has passed. Deserialize reads the
 * settings of a template and keeps the current value of a field that is absent or of the wrong
 * JSON type.
 */
#include "platform/engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"

namespace engine {

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  time_ = 0;
  playing_ = clip_.get() != nullptr;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) return;
  oneShots_.push_back(OneShot{clip, volumeScale, Engine::Get().time().unscaledTime});
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume) {
  if (!clip) return nullptr;
  auto* object = Engine::Get().CreateSceneObject("One shot audio");
  object->transform()->setPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  source->setClip(clip);
  source->setVolume(volume);
  source->destroyWhenDone_ = true;
  // OnEnable already ran inside AddComponent, before a clip was set, so its play-on-awake check
  // started nothing.
  source->Play();
  return source;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_ && !playing_) Play();
}

void AudioSource::Update() {
  const auto& t = Engine::Get().time();
  const double now = t.unscaledTime;
  // Done ahead of the playing_ check, so one-shots run out even while the source's own clip is
  // silent. The empty test comes first, as length() needs a live clip.
  std::erase_if(oneShots_, [now](const OneShot& shot) {
    return !shot.clip || now - shot.startedAt >= shot.clip->length();
  });
  if (!playing_) return;
  AudioClip* clip = clip_.get();
  if (!clip) {
    playing_ = false;
  } else {
    time_ += t.unscaledDeltaTime;
    const float length = clip->length();
    if (time_ >= length) {
      if (loop_ && length > 0) {
        // The overshoot is kept: 2.3 s into a 2 s clip becomes 0.3 s, and a frame longer than
        // several loops still lands inside the clip.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // Reached in the frame in which playback ends. Destroy leaves the freeing to the end of the
  // frame, so this component is still there when Update returns.
  if (!playing_ && destroyWhenDone_) Engine::Get().Destroy(sceneObject());
}

void AudioSource::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  if (auto it = fields.find("loop"); it != fields.end() && it->is_boolean()) loop_ = it->get<bool>();
  if (auto it = fields.find("playOnAwake"); it != fields.end() && it->is_boolean()) playOnAwake_ = it->get<bool>();
  if (auto it = fields.find("volume"); it != fields.end() && it->is_number()) setVolume(it->get<float>());
  if (auto it = fields.find("clip"); it != fields.end() && it->is_string()) {
    clip_ = dynamic_cast<AudioClip*>(assets.Resolve(it->get<std::string>()));
    if (!clip_) Log::Errorf("AudioSource: no audio clip {}", it->get<std::string>());
  }
  // "output": { "mixer": reference to a mixer (or to a text asset describing one),
  //             "group": "Master/Music" }
  if (auto it = fields.find("output"); it != fields.end() && it->is_object()) {
    const std::string reference = it->value("mixer", std::string());
    const std::string group = it->value("group", std::string());
    Object* found = assets.Resolve(reference);
    auto* mixer = dynamic_cast<AudioMixer*>(found);
    if (!mixer)
      if (auto* text = dynamic_cast<TextAsset*>(found)) {
        std::string error;
        mixer = AudioMixer::Load(text->text(), &error);
        if (!mixer) Log::Errorf("AudioSource: mixer {} is malformed: {}", reference, error);
      }
    if (!mixer) {
      Log::Errorf("AudioSource: no audio mixer {}", reference);
      return;
    }
    // The search also returns groups below the path, so equal length picks the group itself:
    // "master/music" takes "Master/Music" and passes over "Master/Music/Loop".
    for (auto* g : mixer->FindMatchingGroups(group))
      if (g->path().size() == group.size()) output_ = g;
    if (!output_) Log::Errorf("AudioSource: mixer {} has no group {}", reference, group);
  }
}

}  // namespace engine
