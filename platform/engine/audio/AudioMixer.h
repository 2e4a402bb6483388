#pragma once
// Audio mixers as content describes them: a tree of groups named by path
// ("Master", "Master/Music") and exposed float parameters (decibels for volumes).
// Nothing is mixed headless; the routing and the parameters are what the host sets.
//
// Description (JSON):
//   { "name": "GameMixer",
//     "groups": ["Master", "Master/Music", "Master/Effect"],
//     "parameters": { "EffectSound": 0, "OtherSound": 0 } }
// Every group's parent path must be listed before it; the first group is the root.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
 public:
  static constexpr std::string_view kTypeName = "AudioMixerGroup";
  AudioMixerGroup(AudioMixer* mixer, std::string path);
  std::string_view className() const override { return kTypeName; }

  AudioMixer* audioMixer() const { return mixer_.get(); }
  // "Master/Music"; the name is the last part.
  const std::string& path() const { return path_; }

 private:
  Ref<AudioMixer> mixer_;
  std::string path_;
};

class AudioMixer final : public Object {
 public:
  static constexpr std::string_view kTypeName = "AudioMixer";
  explicit AudioMixer(std::string name);
  ~AudioMixer() override;
  std::string_view className() const override { return kTypeName; }

  // Builds a mixer from its description, owned by the running engine. None, with
  // the reason, when the description is malformed.
  static AudioMixer* Load(std::string_view json, std::string* error = nullptr);

  // Groups whose path is subPath or lies below it ("Master" gives Master and all its
  // sub-groups), in the mixer's order. Matched without regard to ASCII case.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Exposed parameters: false when the mixer exposes no parameter of that name.
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  bool ClearFloat(std::string_view name);

 private:
  AudioMixerGroup* AddGroup(std::string path);
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace engine
