/*
 * Builds a mixer from a JSON description and answers lookups on its groups and parameters. Load
 * checks the entries in list order while filling a mixer held by a local unique_ptr, so a failure
 * discards the half-built mixer and only a complete one is handed to the engine. The mixer owns
 * its groups in listed order, which puts the root first and a parent ahead of its children. Load
 * settles which parameter names exist; SetFloat changes values and adds no names.
 */
#include "platform/engine/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"

namespace engine {

namespace {
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
}  // namespace

// The object's name is the part after the last slash: for "Master/Music" rfind gives 6 and
// substr(7) gives "Music". The base is initialised before path_, so path is still whole when the
// name is cut from it.
AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, std::string path)
    : Object(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1)), mixer_(mixer),
      path_(std::move(path)) {}

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {}

// The groups' handles go empty when the mixer's memory goes (Object's destructor).
AudioMixer::~AudioMixer() = default;

AudioMixerGroup* AudioMixer::AddGroup(std::string path) {
  groups_.push_back(std::make_unique<AudioMixerGroup>(this, std::move(path)));
  return groups_.back().get();
}

AudioMixer* AudioMixer::Load(std::string_view json, std::string* error) {
  auto fail = [error](std::string why) -> AudioMixer* {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // With exceptions turned off, a syntax error gives a discarded value, which is not an object
  // either, so the next check covers both.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) return fail("the mixer description is not a JSON object");
  auto mixer = std::make_unique<AudioMixer>(doc.value("name", std::string("AudioMixer")));
  const auto groups = doc.find("groups");
  if (groups == doc.end() || !groups->is_array() || groups->empty())
    return fail("a mixer needs a \"groups\" list with its root first");
  for (const auto& entry : *groups) {
    if (!entry.is_string() || entry.get<std::string>().empty()) return fail("group paths are non-empty strings");
    std::string path = entry.get<std::string>();
    for (auto& g : mixer->groups_)
      if (g->path() == path) return fail("group " + path + " is listed twice");
    auto slash = path.rfind('/');
    if (mixer->groups_.empty() && slash != std::string::npos) return fail("the first group is the root: " + path);
    if (!mixer->groups_.empty()) {
      if (slash == std::string::npos) return fail("a mixer has one root; " + path + " is another");
      // For "Master/Music/Loop" this is "Master/Music", compared with case against the groups
      // accepted so far.
      std::string_view parent(path.data(), slash);
      bool found = false;
      for (auto& g : mixer->groups_) found = found || g->path() == parent;
      if (!found) return fail("the parent of " + path + " is not listed before it");
    }
    mixer->AddGroup(std::move(path));
  }
  if (auto params = doc.find("parameters"); params != doc.end()) {
    if (!params->is_object()) return fail("\"parameters\" maps names to numbers");
    for (const auto& [name, value] : params->items()) {
      if (!value.is_number()) return fail("parameter " + name + " is not a number");
      mixer->parameters_.emplace(name, value.get<float>());
    }
  }
  return Engine::Get().Adopt(std::move(mixer));
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> found;
  for (auto& group : groups_) {
    std::string_view path = group->path();
    // The slash test keeps to whole path parts: "Master/Mus" does not match "Master/Music",
    // because index 10 holds 'i'. The size test comes first and keeps that index in range.
    const bool below = path.size() > subPath.size() && path[subPath.size()] == '/' &&
                       EqualsIgnoreCase(path.substr(0, subPath.size()), subPath);
    if (EqualsIgnoreCase(path, subPath) || below) found.push_back(group.get());
  }
  return found;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) { return parameters_.contains(name); }

}  // namespace engine
