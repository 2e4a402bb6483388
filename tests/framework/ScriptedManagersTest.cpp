// The pools, panels, timers and sound as the scripts reach them in a started host:
// the start-up's managers, the real Lua state and the real panel behaviour.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ManagerName.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

class ScriptedManagersTest : public testsupport::LuaHostTest {
 protected:
  // The script paths choose these names: "Model/Npc/npc@car" is looked up in lower case, its part
  // before the "@" giving the bundle "model/npc/npc" and its last segment the asset "npc@car". The
  // manifest lists the same bundle names, so a new bundle needs an entry in both places.
  void Content() {
    engine::AssetBundleWriter login("login");
    login.AddTemplate("LoginPanel", {{"name", "LoginPanel"}});
    ASSERT_TRUE(login.WriteTo(Packaged() + "login"));
    engine::AssetBundleWriter npc("model/npc/npc");
    npc.AddTemplate("npc@car", {{"name", "npc@car"}});
    ASSERT_TRUE(npc.WriteTo(Packaged() + "model/npc/npc"));
    engine::AssetBundleWriter music("sound/bgm");
    music.AddAudio("bgm@town", engine::MakeWav(1, 1000, 2000));
    ASSERT_TRUE(music.WriteTo(Packaged() + "sound/bgm"));
    Manifest({"login", "model/npc/npc", "sound/bgm"});
  }
  // Initialize answers through its callback, so frames run until the flag is set. The lambda holds
  // a reference to the local flag, which is why the wait stays inside this method.
  void ReadManifest() {
    bool done = false;
    AppFacade::Instance()
        .GetManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource)
        ->Initialize("StreamingAssets", std::function<void()>([&] { done = true; }));
    ASSERT_TRUE(TickUntil([&] { return done; }));
  }
};

TEST_F(ScriptedManagersTest, ScriptsOpenPanelsTickTimersPoolObjectsAndPlayMusic) {
  Content();
  StartedHost();
  ReadManifest();
  auto* camera = Engine().CreateSceneObject("UICamera");
  camera->setTag("GuiCamera");

  Run(R"(
    local H = Tessaro.LuaHelper
    LoginPanel = {}
    function LoginPanel.Awake(go) record('Awake ' .. go.name) end
    H.GetPanelManager():CreatePanel("Login", function(go) record('opened ' .. go.name) end)

    ticker = { n = 0 }
    function ticker:TimerUpdate() self.n = self.n + 1 end
    H.GetTimerManager():AddTimerEvent(Tessaro.TimerInfo.New("ticker", ticker))

    Tessaro.GameManager.CreateObjPool("cars", "Model/Npc/npc@car", 1, 2, function(name) record('pool ' .. name) end)
    H.GetSoundManager():PlayBacksound("Sound/bgm@town")
  )");
  // Only the panel's Awake, its open callback and the pool callback write a record. The timer and
  // the music leave none and are checked through their state further down.
  ASSERT_TRUE(TickUntil([&] { return Calls().size() >= 3; }));
  for (int i = 0; i < 110; ++i) Tick();  // 2.2 s of timer runs

  auto calls = Calls();
  // The panel and the pool load independently, so the records are searched for and their order is
  // left open.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Awake LoginPanel"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "opened LoginPanel"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "pool cars"), calls.end());
  ASSERT_EQ(camera->transform()->childCount(), 1u);

  // H was local to the first chunk and is fetched again, while the global ticker still holds its
  // count.
  auto r = Run(R"(
    local H = Tessaro.LuaHelper
    local car = Tessaro.GameManager.GetPoolObject("cars")
    return ticker.n, car ~= nil, Tessaro.GameManager.HasPool("cars"),
           H.GetSoundManager():IsBackSound("sound/bgm@TOWN"), H.GetSoundManager().MainAudioSource.isPlaying,
           H.GetTimerManager().Interval)");
  // With an interval of 1 s, 2.2 s hold two full runs. Frames spent waiting for the records may
  // add another, hence a lower bound.
  EXPECT_GE(r[0].AsNumber(), 2);
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_TRUE(r[3].AsBool());
  EXPECT_TRUE(r[4].AsBool());
  EXPECT_EQ(r[5].AsNumber(), 1);

  Run(R"(Tessaro.LuaHelper.GetPanelManager():ClosePanel("Login"))");
  Tick();
  EXPECT_EQ(camera->transform()->childCount(), 0u);
}

}  // namespace
