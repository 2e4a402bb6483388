/*
 * Runs the sound manager in an engine whose bundles lie in a temporary folder, and checks music,
 * clip loading, mixer routing, the switches and UI sounds. The fixture writes the bundle and
 * creates the host object; a test then calls Start, which adds the audio source and the managers
 * and runs the frame in which the sound manager takes that source over. The sound pointer and the
 * helpers built on it are valid only after that call. Clips arrive in later frames, so tests tick
 * the engine before they look at the result, except where an answer inside the call is the point.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ManagerName.h"
#include "framework/managers/SoundManager.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"
#include "resources/ResourceManager.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Tessaro::SoundManager;

// The position in "groups" is the channel number used for routing: 0 is Master, 1 is Master/Music
// and 2 is Master/Effect. Reordering the list changes which group the music and the routed sources
// get.
constexpr const char* kMixer = R"({"groups": ["Master", "Master/Music", "Master/Effect"],
  "parameters": {"ArmySound": 0, "EffectSound": 0, "OtherSound": 0}})";

class SoundManagerTest : public testsupport::HostTest {
 protected:
  // The bundle holds two clips and one text asset, the text being there for the test of foreign
  // assets. The write is checked with EXPECT because the fatal ASSERT macros cannot be used in a
  // constructor.
  SoundManagerTest() {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    MakeEngine(info);
    engine::AssetBundleWriter music("sound/bgm");
    music.AddAudio("bgm@town", engine::MakeWav(1, 1000, 4000));
    music.AddAudio("bgm@sea", engine::MakeWav(1, 1000, 3000));
    music.AddText("bgm@notes", "not a clip");
    EXPECT_TRUE(music.WriteTo(dir.str() + "/streaming/sound/bgm"));
    host = Engine().CreateSceneObject("GameManager");
    // The UI packages are registered statically and outlive a fixture, so they are cleared here
    // and again in the destructor.
    gui::UIPackage::RemoveAllPackages();
  }
  ~SoundManagerTest() override { gui::UIPackage::RemoveAllPackages(); }

  // The host's audio source goes to the mixer's "Master" group when withMixer holds.
  SoundManager& Start(const char* mixerJson = kMixer) {
    // The source and its output group are in place before the manager's first frame, because that
    // is when the manager reads them.
    auto* source = host->AddComponent<engine::AudioSource>();
    // With a null mixerJson the mixer pointer stays null, and Param must not be called in such a
    // test.
    if (mixerJson) {
      mixer = engine::AudioMixer::Load(mixerJson);
      source->setOutputAudioMixerGroup(mixer->FindMatchingGroups("Master")[0]);
    }
    auto& facade = AppFacade::Instance();
    facade.AddManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource);
    sound = facade.AddManager<SoundManager>(Tessaro::ManagerName::Sound);
    Engine().Tick(0.02f);
    return *sound;
  }
  engine::AudioSource& Music() { return *sound->MainAudioSource(); }
  std::string MusicName() { return Music().clip() ? Music().clip()->name() : ""; }
  float Param(const char* name) {
    // The start value 1 is neither of the values the tests expect (-80 and 0), so a read that
    // leaves it untouched cannot pass.
    float value = 1;
    EXPECT_TRUE(mixer->GetFloat(name, value));
    return value;
  }

  testsupport::TempDir dir;
  engine::SceneObject* host = nullptr;
  engine::AudioMixer* mixer = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, FirstFrameTakesTheHostSourceAndItsMasterGroups) {
  auto& s = Start();
  EXPECT_EQ(s.MainAudioSource(), host->GetComponent<engine::AudioSource>());
  ASSERT_TRUE(s.audioMixerGroups());
  ASSERT_EQ(s.audioMixerGroups()->size(), 3u);
  EXPECT_EQ((*s.audioMixerGroups())[1]->path(), "Master/Music");
  EXPECT_TRUE(s.GetBattleSoundEffectIsPlaying());
}

TEST_F(SoundManagerTest, MusicSwitchesOnlyForAnotherAsset) {
  Start();
  sound->PlayBacksound("Sound/bgm@town");
  ASSERT_TRUE(TickUntil([&] { return Music().isPlaying(); }));
  EXPECT_EQ(MusicName(), "bgm@town");
  EXPECT_TRUE(Music().loop());
  EXPECT_EQ(Music().outputAudioMixerGroup()->path(), "Master/Music");

  // A path names the current music when it contains the clip's name.
  const std::pair<const char*, bool> current[] = {
      {"Sound/bgm@town", true},      {"sound/BGM@TOWN", true}, {"sound/bgm@townhall", true},
      {"Sound/bgm@town_battle", true}, {"Sound/town", false},  {"Sound/bgm@tow", false},
      {"town", false},               {"", false},
  };
  // The comparison ignores case and looks for "bgm@town" inside the path. "sound/bgm@townhall"
  // contains it and counts as the same music; "Sound/bgm@tow" lacks the last letter and "town"
  // lacks the "bgm@" in front, so they do not.
  for (auto [path, same] : current) EXPECT_EQ(sound->IsBackSound(path), same) << path;

  // A real switch stops the source within the call, as the step to "bgm@sea" shows. Checking
  // isPlaying with no frame in between therefore proves that the request was ignored.
  for (const char* same : {"SOUND/BGM@town", "sound/bgm@town_x"}) {
    sound->PlayBacksound(same);  // the same music: nothing restarts
    EXPECT_TRUE(Music().isPlaying()) << same;
    EXPECT_EQ(MusicName(), "bgm@town");
  }

  sound->PlayBacksound("Sound/bgm@sea");
  // No frame runs between the request and these two checks: the old clip is dropped in the call
  // itself, while the new one starts in a later frame.
  EXPECT_FALSE(Music().isPlaying()) << "the old music stops at once";
  EXPECT_EQ(Music().clip(), nullptr);
  ASSERT_TRUE(TickUntil([&] { return Music().isPlaying(); }));
  EXPECT_EQ(MusicName(), "bgm@sea");
  EXPECT_TRUE(sound->IsBackSound("Sound/bgm@sea"));
}

TEST_F(SoundManagerTest, OnlyTheLatestMusicRequestPlays) {
  Start();
  // Both orders are tried, so the result cannot depend on which of the two clips happens to finish
  // loading first.
  const std::vector<std::vector<std::string>> orders = {
      {"Sound/bgm@town", "Sound/bgm@sea"},
      {"Sound/bgm@sea", "Sound/bgm@town"},
  };
  for (const auto& order : orders) {
    // Clears the music of the previous round, which would otherwise decide how the first request
    // is treated.
    sound->StopBacksound();
    for (const auto& path : order) sound->PlayBacksound(path);
    // A fixed run of frames is used instead of stopping at the first sound, so that a superseded
    // clip arriving late would still show up.
    for (int i = 0; i < 30; ++i) Engine().Tick(0.02f);
    EXPECT_TRUE(sound->IsBackSound(order.back())) << order.back() << " asked last, " << MusicName() << " plays";
  }
  // The music plays, another is asked for and then the playing one again.
  sound->PlayBacksound("Sound/bgm@sea");
  sound->PlayBacksound("Sound/bgm@town");
  for (int i = 0; i < 30; ++i) Engine().Tick(0.02f);
  EXPECT_EQ(MusicName(), "bgm@town");
}

TEST_F(SoundManagerTest, ClipsAreCachedBeforeTheCallbackAndAnsweredAtOnceAfter) {
  Start();
  std::vector<std::string> got;
  // The callback records the clip and then throws. The manager has to log the exception and still
  // hold the clip in its cache afterwards.
  sound->LoadAudioClip("Sound/bgm@sea", SoundManager::ClipCallback([&](engine::AudioClip* clip) {
    got.push_back(clip->name());
    throw std::runtime_error("script failure");
  }));
  // The first request for a clip is never answered inside the call, so the list is still empty
  // here.
  EXPECT_TRUE(got.empty());
  LogCapture log;
  ASSERT_TRUE(TickUntil([&] { return !got.empty(); }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadAudioClip Sound/bgm@sea: the callback failed: script failure"));
  EXPECT_TRUE(sound->IsSoundCached("Sound/bgm@sea"));

  sound->LoadAudioClip("Sound/bgm@sea", SoundManager::ClipCallback([&](engine::AudioClip* clip) {
    got.push_back("cached " + clip->name());
  }));
  // No frame has run since the second request, so this entry can only come from a direct answer
  // out of the cache.
  EXPECT_EQ(got.back(), "cached bgm@sea") << "answered inside the call";
  sound->LoadAudioClip("Sound/bgm@sea", {});  // no callback: nothing to call
}

TEST_F(SoundManagerTest, MissingOrForeignAssetsAnswerNothing) {
  Start();
  int calls = 0;
  // The three paths are an absent asset in an existing bundle, an asset that is not a clip, and a
  // bundle that does not exist. In none of these cases is the callback called, not even with null,
  // so a caller cannot use it as a sign that loading has ended.
  for (const char* path : {"Sound/bgm@missing", "Sound/bgm@notes", "Nowhere/x@y"})
    sound->LoadAudioClip(path, SoundManager::ClipCallback([&](engine::AudioClip*) { ++calls; }));
  for (int i = 0; i < 30; ++i) Engine().Tick(0.02f);
  EXPECT_EQ(calls, 0);
  for (const char* path : {"Sound/bgm@missing", "Sound/bgm@notes", "Nowhere/x@y"})
    EXPECT_FALSE(sound->IsSoundCached(path)) << path;
}

TEST_F(SoundManagerTest, EffectSwitchSetsTheMixerParameters) {
  Start();
  // The parameters start at 0 in the mixer, so switching off has to come first; only then does the
  // later check for 0 prove that switching on writes them.
  sound->SwtichEff(false);
  EXPECT_FALSE(sound->GetBattleSoundEffectIsPlaying());
  for (const char* name : {"ArmySound", "EffectSound", "OtherSound"}) EXPECT_EQ(Param(name), -80) << name;
  sound->SwtichEff(true);
  EXPECT_TRUE(sound->GetBattleSoundEffectIsPlaying());
  for (const char* name : {"ArmySound", "EffectSound", "OtherSound"}) EXPECT_EQ(Param(name), 0) << name;
}

TEST_F(SoundManagerTest, WithoutMixerOnlyTheFlagsChange) {
  Start(nullptr);
  EXPECT_FALSE(sound->audioMixerGroups());
  sound->SwtichEff(false);
  EXPECT_FALSE(sound->GetBattleSoundEffectIsPlaying());
  auto* other = Engine().CreateSceneObject("speaker");
  // Channel 7 would be out of range with a mixer. Without groups the call returns before it checks
  // the channel and before it adds a source to the object.
  sound->SetOutputAudioMixer(other, 7);
  EXPECT_EQ(other->GetComponent<engine::AudioSource>(), nullptr);
}

TEST_F(SoundManagerTest, RoutingChecksItsChannel) {
  Start();
  auto* other = Engine().CreateSceneObject("speaker");
  sound->SetOutputAudioMixer(other, 2);
  ASSERT_NE(other->GetComponent<engine::AudioSource>(), nullptr) << "a source is added";
  EXPECT_EQ(other->GetComponent<engine::AudioSource>()->outputAudioMixerGroup()->path(), "Master/Effect");
  // With three groups the valid channels are 0 to 2, so 3 is the first one past the end. The error
  // reaches the caller as an exception, whereas a null object only logs a warning.
  EXPECT_THROW(sound->SetOutputAudioMixer(other, 3), std::out_of_range);
  EXPECT_THROW(sound->SetOutputAudioMixer(other, -1), std::out_of_range);
  LogCapture log;
  sound->SetOutputAudioMixer(nullptr, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetOutputAudioMixer: no object given"));
}

TEST_F(SoundManagerTest, MusicPlaysUnroutedWhenTheMixerHasNoMusicGroup) {
  // With "Master" as the only group there is no Master/Music to route to. The failed routing is
  // logged and must not keep the music from starting.
  Start(R"({"groups": ["Master"]})");
  LogCapture log;
  sound->PlayBacksound("Sound/bgm@town");
  ASSERT_TRUE(TickUntil([&] { return Music().isPlaying(); }));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "PlayBacksound Sound/bgm@town: the music plays unrouted"));
}

TEST_F(SoundManagerTest, MusicSwitchKeepsTheMusicRunningSilently) {
  Start();
  sound->PlayBacksound("Sound/bgm@town");
  ASSERT_TRUE(TickUntil([&] { return Music().isPlaying(); }));
  sound->SwtichBGM(false);
  // Switching off sets the volume to 0 and leaves the source playing, so switching on needs no new
  // load.
  EXPECT_EQ(Music().volume(), 0);
  EXPECT_TRUE(Music().isPlaying());
  sound->SwtichBGM(true);
  EXPECT_EQ(Music().volume(), 1);
}

TEST_F(SoundManagerTest, PreferencesGateEffectsAndMusic) {
  Start();
  auto* clip = Engine().Adopt(std::make_unique<engine::AudioClip>("hit", 1, 1000, 500));
  // A playing effect is recognised by the scene object "One shot audio", which exists only while
  // its clip runs.
  auto effects = [&] { return Engine().Find("One shot audio") != nullptr; };
  EXPECT_TRUE(sound->CanPlaySoundEffect());
  EXPECT_TRUE(sound->CanPlayBackSound());
  sound->Play(clip, {1, 2, 3});
  EXPECT_TRUE(effects());
  // The clip has 500 samples at 1000 per second and lasts 0.5 s, so one frame of 1 s outlives it
  // and its object is gone.
  Engine().Tick(1.0f);
  EXPECT_FALSE(effects());

  // Without a stored value both kinds of sound are allowed; a stored 0 forbids them. The change
  // counts for the next call without a restart, and Play itself asks for the preference.
  Engine().prefs().SetInt("Tessaro_SoundEffect", 0);
  Engine().prefs().SetInt("Tessaro_BackSound", 0);
  EXPECT_FALSE(sound->CanPlaySoundEffect());
  EXPECT_FALSE(sound->CanPlayBackSound());
  sound->Play(clip, {1, 2, 3});
  EXPECT_FALSE(effects());
}

TEST_F(SoundManagerTest, UiSoundsAreCachedByUrlUntilReloaded) {
  Start();
  auto* click = Engine().Adopt(std::make_unique<engine::AudioClip>("click", 1, 1000, 250));
  gui::UIPackage::AddPackage(
      R"({"id": "pk01", "name": "Common", "items": [
        {"id": "s0", "name": "click", "type": "sound", "file": "click"},
        {"id": "s1", "name": "mute", "type": "sound", "file": "none"},
        {"id": "i0", "name": "btn", "type": "image"}]})",
      [&](std::string_view file, gui::PackageItemType) -> engine::Object* { return file == "click" ? click : nullptr; });

  // The URL joins the package id "pk01" and the item id "s0". The result is the clip's length, 250
  // samples at 1000 per second or 0.25 s, and does not depend on the volume, which goes to the
  // one-shot's volumeScale.
  EXPECT_FLOAT_EQ(sound->PlaySoundByUI("ui://pk01s0", 0.5f, false), 0.25f);
  auto* stageSource = gui::Stage::inst().audioSource();
  ASSERT_NE(stageSource, nullptr);
  ASSERT_EQ(stageSource->oneShots().size(), 1u);
  EXPECT_FLOAT_EQ(stageSource->oneShots()[0].volumeScale, 0.5f);

  gui::UIPackage::RemovePackage("Common");  // the toolkit is not asked again...
  // The package is gone, so the length can only come from the clip cached under this URL. With the
  // last argument true the cache is passed over, the lookup finds nothing and the result is 0.
  EXPECT_FLOAT_EQ(sound->PlaySoundByUI("ui://pk01s0", 1, false), 0.25f);
  EXPECT_EQ(sound->PlaySoundByUI("ui://pk01s0", 1, true), 0) << "...unless reloaded";

  const char* none[] = {"ui://pk01i0", "ui://pk01s1", "ui://nothing", "plain"};
  for (const char* url : none) EXPECT_EQ(sound->PlaySoundByUI(url, 1, false), 0) << url;

  sound->StopSoundByUI();
  // No frame has run since the sounds were started, so they cannot have ended by themselves; the
  // list is empty because of the stop call.
  EXPECT_TRUE(stageSource->oneShots().empty());
}

}  // namespace
