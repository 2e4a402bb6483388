/*
 * A mixer is loaded from a JSON description, then its groups are looked up by path and its exposed
 * parameters read and set. Groups and mixer are engine objects, so each test creates an Engine
 * first and destroying the mixer takes its groups along. Descriptions that break a rule give null
 * and a reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/core/Engine.h"

namespace engine {
namespace {

// "Master/Musical" begins with the text of "Master/Music" without lying below it, so it catches
// matching by plain prefix. Parents are listed before their children, as the loader demands.
constexpr const char* kMixer = R"({
  "name": "GameMixer",
  "groups": ["Master", "Master/Music", "Master/Effect", "Master/Effect/Army", "Master/Musical"],
  "parameters": { "ArmySound": 0, "EffectSound": -10, "OtherSound": 0 }
})";

std::vector<std::string> Paths(const std::vector<AudioMixerGroup*>& groups) {
  std::vector<std::string> out;
  for (auto* g : groups) out.push_back(g->path());
  return out;
}

TEST(AudioMixerTest, GroupsMatchTheirPathAndEverythingBelowIt) {
  Engine engine;
  std::string error;
  auto* mixer = AudioMixer::Load(kMixer, &error);
  ASSERT_NE(mixer, nullptr) << error;
  EXPECT_EQ(mixer->name(), "GameMixer");
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Master")),
            (std::vector<std::string>{"Master", "Master/Music", "Master/Effect", "Master/Effect/Army", "Master/Musical"}));
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("Master/Music")), (std::vector<std::string>{"Master/Music"}));
  // Matching ignores case and returns the group itself first, then what lies below it.
  EXPECT_EQ(Paths(mixer->FindMatchingGroups("master/effect")),
            (std::vector<std::string>{"Master/Effect", "Master/Effect/Army"}));
  // Part of a path segment matches nothing.
  EXPECT_TRUE(mixer->FindMatchingGroups("Master/Mus").empty());
  // Index 1 relies on groups coming back in the order of the description.
  auto* music = mixer->FindMatchingGroups("Master")[1];
  EXPECT_EQ(music->name(), "Music");
  EXPECT_EQ(music->audioMixer(), mixer);
}

TEST(AudioMixerTest, OnlyExposedParametersCanBeSet) {
  Engine engine;
  auto* mixer = AudioMixer::Load(kMixer);
  ASSERT_NE(mixer, nullptr);
  // Starts at a value no parameter has, so reading -10 proves that GetFloat wrote to it.
  float value = 1;
  EXPECT_TRUE(mixer->GetFloat("EffectSound", value));
  EXPECT_EQ(value, -10);
  EXPECT_TRUE(mixer->SetFloat("EffectSound", -80));
  EXPECT_TRUE(mixer->GetFloat("EffectSound", value));
  EXPECT_EQ(value, -80);
  // Setting an unknown name fails and doesn't create the parameter, as the read that follows
  // confirms.
  EXPECT_FALSE(mixer->SetFloat("Volume", 0));
  EXPECT_FALSE(mixer->GetFloat("Volume", value));
}

TEST(AudioMixerTest, MalformedDescriptionsAreRefusedWithAReason) {
  Engine engine;
  // Each description breaks one rule, and its text is looked for as a part of the reported error,
  // so the full wording may change around it.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {R"({"groups": []})", "needs a \"groups\" list"},
      {R"({"groups": ["Master/Music"]})", "the first group is the root"},
      {R"({"groups": ["Master", "Other"]})", "one root"},
      {R"({"groups": ["Master", "Master/A/B"]})", "is not listed before it"},
      {R"({"groups": ["Master", "Master"]})", "listed twice"},
      {R"({"groups": ["Master"], "parameters": {"x": "loud"}})", "parameter x is not a number"},
  };
  for (auto [json, why] : cases) {
    std::string error;
    EXPECT_EQ(AudioMixer::Load(json, &error), nullptr) << json;
    EXPECT_NE(error.find(why), std::string::npos) << json << ": " << error;
  }
}

TEST(AudioMixerTest, GroupsGoWithTheirMixer) {
  Engine engine;
  auto* mixer = AudioMixer::Load(kMixer);
  Ref<AudioMixerGroup> group(mixer->FindMatchingGroups("Master")[0]);
  engine.Destroy(mixer);
  // The group loses its mixer at once, but the object can still be reached until the frame ends;
  // only after the tick is the Ref empty.
  EXPECT_EQ(group->audioMixer(), nullptr);
  engine.Tick(0.02f);
  EXPECT_FALSE(group);
}

}  // namespace
}  // namespace engine
