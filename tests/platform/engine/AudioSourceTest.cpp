/*
 * Playback is simulated by time alone: Engine::Tick moves the sources on, and the tests check when
 * clips, loops and one-shots end. Clips are made in memory and owned by the engine, so tests hold
 * plain pointers. The last test builds a source from a JSON description, with its clip and mixer
 * found through an AssetResolver.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineComponents.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {

// One channel at 1000 Hz makes the sample count the length in milliseconds: 0.5 seconds become 500
// samples. Adopt hands ownership to the engine, and the returned pointer is only borrowed.
AudioClip* Clip(Engine& engine, std::string name, float seconds) {
  return engine.Adopt(std::make_unique<AudioClip>(std::move(name), 1, 1000, static_cast<int64_t>(seconds * 1000)));
}

// Looks references up in a plain map by their full text and gives null for unknown ones. It
// doesn't own the objects.
class MapAssets : public AssetResolver {
 public:
  Object* Resolve(std::string_view reference) const override {
    auto it = objects.find(std::string(reference));
    return it == objects.end() ? nullptr : it->second;
  }
  std::map<std::string, Object*> objects;
};

TEST(AudioSourceTest, PlaybackEndsAfterTheClipUnlessItLoops) {
  Engine engine;
  auto* source = engine.CreateSceneObject("speaker")->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "nothing to play";

  source->setClip(Clip(engine, "beep", 0.5f));
  source->Play();
  // 0.25 is exact in binary, so two ticks add up to exactly 0.5 and the clip ends on the second,
  // with no rounding to allow for.
  engine.Tick(0.25f);
  EXPECT_TRUE(source->isPlaying());
  engine.Tick(0.25f);
  EXPECT_FALSE(source->isPlaying());

  source->setLoop(true);
  source->Play();
  // Five ticks of 0.2 make 1 second, two full rounds of the 0.5 second clip, so the position is
  // back at the start. 0.2 isn't exact, hence the tolerance.
  for (int i = 0; i < 5; ++i) engine.Tick(0.2f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.0f, 1e-4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Volume is clamped to the range 0 to 1, not refused.
  source->setVolume(3);
  EXPECT_EQ(source->volume(), 1);
  source->setVolume(-1);
  EXPECT_EQ(source->volume(), 0);
}

TEST(AudioSourceTest, OneShotsSoundForTheirLength) {
  Engine engine;
  auto* source = engine.CreateSceneObject("speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(Clip(engine, "a", 0.3f), 0.5f);
  source->PlayOneShot(Clip(engine, "b", 1.0f));
  // A null clip is ignored and adds no entry, which is why two are counted.
  source->PlayOneShot(nullptr);
  ASSERT_EQ(source->oneShots().size(), 2u);
  EXPECT_EQ(source->oneShots()[0].volumeScale, 0.5f);
  // After 0.5 seconds the 0.3 second clip has been removed and the 1 second clip moves to the
  // front of the list.
  engine.Tick(0.5f);
  ASSERT_EQ(source->oneShots().size(), 1u);
  EXPECT_EQ(source->oneShots()[0].clip->name(), "b");
  EXPECT_FALSE(source->isPlaying()) << "one-shots leave the source's own clip alone";
}

TEST(AudioSourceTest, ClipAtPointPlaysFromATemporaryObject) {
  Engine engine;
  auto* source = AudioSource::PlayClipAtPoint(Clip(engine, "boom", 0.5f), {3, 4, 5}, 0.8f);
  ASSERT_NE(source, nullptr);
  // The temporary object destroys itself, so it is watched through a Ref; source must not be used
  // once that is empty.
  Ref<SceneObject> object(source->sceneObject());
  EXPECT_EQ(object->name(), "One shot audio");
  EXPECT_EQ(object->transform()->position(), (Vector3{3, 4, 5}));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->volume(), 0.8f);
  engine.Tick(0.25f);
  EXPECT_TRUE(object);
  // 0.55 seconds in all, just past the clip's 0.5.
  engine.Tick(0.3f);
  EXPECT_FALSE(object) << "gone when the clip ended";
  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
}

TEST(AudioSourceTest, DescriptionRoutesToAMixerGroupFromContent) {
  // Makes the "AudioSource" type known by name, which BuildSceneTree needs to create it from the
  // description.
  RegisterEngineComponents();
  Engine engine;
  MapAssets assets;
  // Keys are the complete reference texts used in the descriptions. "audio/mixer@game" is given no
  // content on purpose, for the malformed case at the end.
  assets.objects["sound/bgm@town"] = Clip(engine, "bgm@town", 2);
  assets.objects["audio/mixer@game"] = engine.Adopt(std::make_unique<TextAsset>(
      "mixer@game", std::vector<uint8_t>{})) ;
  const std::string mixer = R"({"groups": ["Master", "Master/Music"], "parameters": {"EffectSound": 0}})";
  assets.objects["audio/mixer@text"] = engine.Adopt(
      std::make_unique<TextAsset>("mixer@text", std::vector<uint8_t>(mixer.begin(), mixer.end())));

  auto tree = BuildSceneTree(nlohmann::json::parse(R"({
    "name": "GameManager",
    "components": [ { "type": "AudioSource", "clip": "sound/bgm@town", "loop": true, "volume": 0.5,
                      "playOnAwake": false,
                      "output": { "mixer": "audio/mixer@text", "group": "Master/Music" } } ] })"),
                             assets);
  auto* object = engine.AddToScene(std::move(tree));
  auto* source = object->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip()->name(), "bgm@town");
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(source->volume(), 0.5f);
  // "playOnAwake" is false, so entering the scene with a clip set doesn't start it.
  EXPECT_FALSE(source->isPlaying());
  // The description names the mixer as a text asset; the group exists only because that text was
  // loaded as a mixer and searched by path.
  ASSERT_NE(source->outputAudioMixerGroup(), nullptr);
  EXPECT_EQ(source->outputAudioMixerGroup()->path(), "Master/Music");

  LogCapture log;
  // Empty text is no valid JSON, so the mixer can't be loaded. The error names the reference,
  // which lets the content be found.
  auto malformed = BuildSceneTree(nlohmann::json::parse(R"({
    "name": "x", "components": [ { "type": "AudioSource", "output": { "mixer": "audio/mixer@game", "group": "Master" } } ] })"),
                            assets);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "AudioSource: mixer audio/mixer@game is malformed"));
}

}  // namespace
}  // namespace engine
