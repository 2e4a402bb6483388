/*
 * Drives the framework's script bindings from Lua chunks: pools, timers, sound, panels, the game
 * manager's pool functions and the debug helpers. Tests put the managers they need in place, run
 * chunks and check both the returned values and the state on the C++ side. Loading from bundles
 * takes several frames, so those tests tick until a result shows before they read it. Chunks of
 * one test share a state, so a global set by a callback can be read by a later chunk.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/LuaBindings.h"
#include "framework/LuaBindings.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/PanelManager.h"
#include "framework/managers/SoundManager.h"
#include "framework/managers/TimerManager.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/Class.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/framework/BundleHost.h"
#include "tests/support/LuaStack.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class FrameworkBindingsTest : public testsupport::BundleHostTest {
 protected:
  FrameworkBindingsTest() {
    // The engine's and the framework's entries come first, as in the binding list.
    lua::BindEngine(state);
    Tessaro::BindFramework(state);  // with the pools, panels, timers, sound and debug helpers
  }
  // Runs before the base fixture's destructor, so the state closes while the engine and its
  // managers still exist. The components are registered again because the registry is a singleton
  // that outlives the test, and PanelsFromScripts puts a type of its own under a framework name.
  ~FrameworkBindingsTest() override {
    state.Close();
    Tessaro::RegisterFrameworkComponents();
  }

  // Runs a chunk with a balanced stack and returns its results.
  std::vector<lua::Value> Run(std::string_view chunk) {
    testsupport::StackBalance balance(state);
    return state.DoString(chunk, "test");
  }
  // Publishes a C++ object to the chunks as a script global; the balance check guards against
  // values left on the Lua stack.
  template <typename T>
  void Global(const char* name, T* object) {
    testsupport::StackBalance balance(state);
    state.Globals().Set(name, object);
  }

  lua::State state;
};

TEST_F(FrameworkBindingsTest, PoolsFromScripts) {
  auto* pools = host->AddComponent<Tessaro::ObjectPoolManager>();
  // The local owns the prefab and must outlive the chunks, which are given just the raw pointer.
  auto prefab = engine::SceneObject::CreateDetached("Car");
  Global("pools", pools);
  Global("prefab", prefab.get());
  // With the counts 1 and 3 the first Get takes the one car and the second gives nil, so the pool
  // does not grow to the larger count on demand. A released car is switched off. An unknown pool
  // name and a pool without a prefab give nil rather than an error.
  auto r = Run(R"(
    local pool = pools:CreatePool("cars", 1, 3, prefab)
    local car = pools:Get("cars")
    local none = pools:Get("cars")
    pools:Release("cars", car)
    return pools:GetPool("cars") == pool, car.name, none == nil, car.activeSelf, pools:GetPool("x") == nil,
           pools:CreatePool("ghost", 1, 1, nil) == nil)");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "Car(Clone)");
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_FALSE(r[3].AsBool());
  EXPECT_TRUE(r[4].AsBool());
  EXPECT_TRUE(r[5].AsBool());
}

TEST_F(FrameworkBindingsTest, ScriptTablesAreTimerTargets) {
  auto* timer = host->AddComponent<Tessaro::TimerManager>();
  Global("timer", timer);
  // Covers three kinds of target: a table with a working TimerUpdate, one whose method raises an
  // error and one without the method. The error is logged and must not keep the timer from running
  // again.
  Run(R"(
    target = { n = 0 }
    function target:TimerUpdate() self.n = self.n + 1 end
    broken = {}
    function broken:TimerUpdate() error("bad tick") end
    info = Tessaro.TimerInfo.New("target", target)
    timer:AddTimerEvent(info)
    timer:AddTimerEvent(Tessaro.TimerInfo.New("broken", broken))
    timer:AddTimerEvent(Tessaro.TimerInfo.New("plain", {}))
    timer.Interval = 2)");
  EXPECT_EQ(timer->Interval(), 2);
  LogCapture log;
  // Calling Run directly makes exactly two ticks whatever the interval is, hence the 2 in both
  // target.n and info.tick below.
  timer->Run();
  timer->Run();
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "TimerUpdate of broken failed:"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "bad tick"));
  auto r = Run(R"(
    local n, tick = target.n, info.tick
    timer:StopTimerEvent(info)
    local stopped = info.stop
    timer:ResumeTimerEvent(info)
    timer:RemoveTimerEvent(info)
    local ok, err = pcall(timer.StartTimer, timer, 0)
    local bad = pcall(Tessaro.TimerInfo.New, "x", 5)
    return n, tick, stopped, info.delete, ok, bad)");
  EXPECT_EQ(r[0].AsNumber(), 2);
  EXPECT_EQ(r[1].AsNumber(), 2);
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_TRUE(r[3].AsBool());
  EXPECT_FALSE(r[4].AsBool()) << "a bad interval is a script error";
  EXPECT_FALSE(r[5].AsBool());
  timer->Run();
  // RemoveTimerEvent only marks the entry, and the next Run sweeps it out. Of the three entries,
  // broken and plain remain.
  EXPECT_EQ(timer->objects().size(), 2u) << "the removed entry is gone";
}

TEST_F(FrameworkBindingsTest, SoundFromScripts) {
  engine::AssetBundleWriter music("sound/bgm");
  // 1500 samples at 1000 per second give the length of 1.5 s that the script reads back.
  music.AddAudio("bgm@town", engine::MakeWav(1, 1000, 1500));
  WriteBundle(music);
  auto* source = host->AddComponent<engine::AudioSource>();
  // Declares two groups, so channel 5, which the script asks for later, is out of range.
  auto* mixer = engine::AudioMixer::Load(R"({"groups": ["Master", "Master/Music"],
      "parameters": {"ArmySound": 0, "EffectSound": 0, "OtherSound": 0}})");
  source->setOutputAudioMixerGroup(mixer->groups()[0].get());
  auto* sound = AppFacade::Instance().AddManager<Tessaro::SoundManager>(Tessaro::ManagerName::Sound);
  Frames(1);
  Global("sound", sound);
  Global("speaker", Engine().CreateSceneObject("speaker"));
  Run(R"(
    sound:LoadAudioClip("Sound/bgm@town", function(clip) loaded = clip end)
    sound:PlayBacksound("Sound/bgm@town", 0.5)
    sound:PlayBacksound("Sound/bgm@town"))");
  // The clip arrives some frames after the request. Once the main source plays, the load callback
  // has run too, and the next chunk can use its global.
  ASSERT_TRUE(TickUntil([&] { return sound->MainAudioSource()->isPlaying(); }));
  auto r = Run(R"(
    sound:Play(loaded, { x = 1, y = 2, z = 3 })
    sound:SwtichEff(false)
    sound:SwtichBGM(false)
    local ok, err = pcall(sound.SetOutputAudioMixer, sound, speaker, 5)
    return loaded.name, loaded.length, sound:IsBackSound("Sound/bgm@town"), sound.MainAudioSource.clip == loaded,
           sound:GetBattleSoundEffectIsPlaying(), sound:CanPlayBackSound(), sound:CanPlaySoundEffect(),
           sound.MainAudioSource.volume, ok, err, sound:PlaySoundByUI("ui://none", 1, false))");
  EXPECT_EQ(r[0].AsString(), "bgm@town");
  EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 1.5f);
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_TRUE(r[3].AsBool());
  EXPECT_FALSE(r[4].AsBool());
  EXPECT_TRUE(r[5].AsBool());
  EXPECT_TRUE(r[6].AsBool());
  // Switching the music off silences the main source but leaves its clip in place, as the
  // comparison with the loaded clip shows.
  EXPECT_EQ(r[7].AsNumber(), 0);
  EXPECT_FALSE(r[8].AsBool());
  EXPECT_NE(r[9].AsString().find("channel 5 is outside the 2 mixer groups"), std::string::npos) << r[9].AsString();
  EXPECT_EQ(r[10].AsNumber(), 0);
  // Playing a clip at a position creates a separate object with this name, which is the trace the
  // test looks for.
  EXPECT_NE(Engine().Find("One shot audio"), nullptr);
  Run("sound:StopBacksound() sound:StopSoundByUI() sound:RemoveSoundByUI('ui://none')");
  EXPECT_EQ(sound->MainAudioSource()->clip(), nullptr);
}

TEST_F(FrameworkBindingsTest, PanelsFromScripts) {
  struct Behaviour : engine::Component {};
  // An empty type takes this name, so whatever looks it up gets a component that does nothing.
  engine::ComponentRegistry::Instance().Register<Behaviour>("Tessaro.LuaBehaviour");
  engine::AssetBundleWriter login("login");
  login.AddTemplate("LoginPanel", {{"name", "LoginPanel"}});
  WriteBundle(login);
  InitializeManifest({"login"});
  auto* camera = Engine().CreateSceneObject("UICamera");
  camera->setTag("GuiCamera");
  auto* panels = AppFacade::Instance().AddManager<Tessaro::PanelManager>(Tessaro::ManagerName::Panel);
  Global("panels", panels);
  Run(R"(panels:CreatePanel("Login", function(go) opened = go.name end) panels:CreatePanel("Other"))");
  // Two panels were requested, but only "login" has a bundle and a manifest entry. The request for
  // "Other" must end without adding a second child.
  ASSERT_TRUE(TickUntil([&] { return camera->transform()->childCount() == 1; }));
  EXPECT_EQ(Run("return opened")[0].AsString(), "LoginPanel");
  Run(R"(panels:ClosePanel("Login"))");
  Frames(1);
  EXPECT_EQ(camera->transform()->childCount(), 0u);
  // Takes away the tagged object that panels are attached to, so the next CreatePanel has no
  // parent to use.
  Engine().Destroy(camera);
  auto r = Run(R"(return pcall(panels.CreatePanel, panels, "Login"))");
  EXPECT_FALSE(r[0].AsBool()) << "no UI camera is a script error";
}

TEST_F(FrameworkBindingsTest, GameManagerPoolMembers) {
  engine::AssetBundleWriter npc("model/npc/npc");
  npc.AddTemplate("npc@car", {{"name", "npc@car"}});
  WriteBundle(npc);
  // Asked before a pool manager exists: the answers are false and nil, not script errors.
  EXPECT_FALSE(Run(R"(return Tessaro.GameManager.HasPool("cars"))")[0].AsBool());
  EXPECT_TRUE(Run(R"(return Tessaro.GameManager.GetPoolObject("cars") == nil)")[0].AsBool());
  AppFacade::Instance().AddManager<Tessaro::ObjectPoolManager>(Tessaro::ManagerName::ObjectPool);
  // Both trailing callbacks are optional and receive the pool's name. A nil in the fifth place
  // lets the sixth argument be given alone.
  Run(R"(
    local G = Tessaro.GameManager
    G.CreateObjPool("four", "Model/Npc/npc@car", 1, 2)
    G.CreateObjPool("five", "Model/Npc/npc@car", 1, 2, function(name) five = name end)
    G.CreateObjPool("six", "Model/Npc/npc@car", 1, 2, nil, function(name) six = name end))");
  // This pool is requested last, so its callback serves as the signal that the other two are ready
  // as well.
  ASSERT_TRUE(TickUntil([&] { return Run("return six ~= nil")[0].AsBool(); }));
  auto r = Run(R"(
    local G = Tessaro.GameManager
    local car = G.GetPoolObject("four")
    G.ReturnObjectToPool("four", car)
    return five, six, G.HasPool("four"), car.activeSelf)");
  EXPECT_EQ(r[0].AsString(), "five");
  EXPECT_EQ(r[1].AsString(), "six");
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_FALSE(r[3].AsBool());
}

TEST_F(FrameworkBindingsTest, DebugHelpersFromScripts) {
  // The field is changed from 3 to 4 after construction, so the text form has to read the live
  // value. Enum members reach the scripts as plain numbers.
  auto r = Run(R"(
    local t = Tessaro.TestObjectClass.New("car", 3, 1.5)
    t.value1 = 4
    return GlobalData.GetRoleState("Walk"), GlobalData.GetRoleState("walk"), GlobalFunc.SecondToTime(3725.5),
           ROLE_STATE.Show, ROLE_STATE.Idle, t:ToString(), t.name)");
  EXPECT_EQ(r[0].AsNumber(), 1);
  EXPECT_EQ(r[1].AsNumber(), 0);
  EXPECT_EQ(r[2].AsString(), "01:02:05");
  EXPECT_EQ(r[3].AsNumber(), 12);
  EXPECT_EQ(r[4].AsNumber(), 0);
  EXPECT_EQ(r[5].AsString(), "name=car value1=4 = value2=1.5");
  EXPECT_EQ(r[6].AsString(), "car");
}

}  // namespace
