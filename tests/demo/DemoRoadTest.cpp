// The whole road, headless, on the demo's own content and scripts: the update
// script fetches the list from a loopback content server, downloads and checks the
// archives, unpacks them and hands over; Main.lua talks to a loopback game server
// and tours the maps while the demo's touch file pans, pinches and taps; then the
// application events and the teardown.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "app/ContentRoot.h"
#include "app/DefaultScene.h"
#include "app/Runner.h"
#include "demo/DemoContent.h"
#include "core/AppConst.h"
#include "framework/startup/AppFacade.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/input/InputScript.h"
#include "platform/lua/BindingList.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/TempDir.h"
#include "tools/contentserver/ContentServer.h"
#include "tools/gamepeer/Conversation.h"
#include "tools/gamepeer/GamePeer.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The content server of the running test, for the scripts (bindings are plain functions).
std::string testWebUrl;

class DemoRoadTest : public testing::Test {
 protected:
  DemoRoadTest() {
    demo::StagePackaged(fs::path(TESSARO_DEMO_CONTENT) / "packaged", dir.path() / "root/StreamingAssets");
    demo::StageResources(fs::path(TESSARO_DEMO_CONTENT) / "resources", dir.path() / "root/Resources");
    archives = demo::StageUpdate(fs::path(TESSARO_DEMO_CONTENT) / "update", served(), dir.path() / "scratch");
    demo::StageWebFiles(fs::path(TESSARO_DEMO_CONTENT) / "web", served());
    demo::WriteServerList(served(), "test", "127.0.0.1", peer.port4());
    content = std::make_unique<contentserver::ContentServer>(
        contentserver::ServerOptions{served(), 0}, [this](const contentserver::ServedRequest& r) {
          std::lock_guard lock(requestsMutex);
          requests.push_back(r.method + " " + r.path);
        });
    conversation = gamepeer::ParseConversation(ReadText(fs::path(TESSARO_DEMO_CONTENT) / "conversation.json"));
    gameServer = std::thread([this] {
      std::ostringstream quiet;
      while (!stopping && !peer.expired())
        if (auto connection = peer.Accept(50ms)) gamepeer::RunConversation(*connection, conversation, quiet);
    });
  }
  ~DemoRoadTest() override {
    StopHost();
    stopping = true;
    gameServer.join();
  }

  fs::path served() const { return dir.path() / "served"; }

  // Starts the host on the content root as `tessaro run` does. The build's WebUrl
  // is a fixed port; here the scripts are pointed at this test's server instead.
  void StartHost(bool withTouches = false) {
    StopHost();
    testsupport::ResetHost();
    lua::BindingList::Instance().Clear();
    app::RegisterLibraries();
    testWebUrl = content->url();
    lua::BindingList::Instance().Add("test", [](lua::State& state) {
      state.DoString("rawset(Tessaro.AppConst, 'WebUrl', '" + testWebUrl + "')", "test");
    });
    root = app::OpenContentRoot((dir.path() / "root").string());
    engine = std::make_unique<engine::Engine>(root.info);
    if (withTouches)
      engine->input().SetScript(std::make_unique<engine::InputScript>(
          engine::InputScript::Load(fs::path(TESSARO_DEMO_CONTENT) / "touches.json")));
    ASSERT_TRUE(engine::BuildScene(app::DefaultSceneJson(), engine::NoAssets{}));
  }
  void StopHost() {
    engine.reset();
    lua::BindingList::Instance().Clear();
    testsupport::ResetHost();
  }

  // Frames at the pace of the clock, so the scripts' time-outs mean seconds, and at
  // the host's 30 a second: the touch file's gestures are timed for that.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    auto last = std::chrono::steady_clock::now(), until = last + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_until(last + 33ms);
      auto now = std::chrono::steady_clock::now();
      engine->Tick(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return true;
  }
  bool Logged(std::string_view text) const {
    auto entries = log.Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.text.starts_with(text); });
  }
  // The entries starting with one of `marks`, each shortened to its mark, in order.
  std::vector<std::string> Seen(const std::vector<std::string>& marks) const {
    std::vector<std::string> out;
    for (const auto& entry : log.Entries())
      for (const auto& mark : marks)
        if (entry.text.starts_with(mark)) out.push_back(mark);
    return out;
  }
  // Whether the log holds entries starting with each of `marks`, in this order
  // (others between them); the first mark missing is named.
  testing::AssertionResult InOrder(const std::vector<std::string>& marks) const {
    size_t next = 0;
    for (const auto& entry : log.Entries())
      if (next < marks.size() && entry.text.starts_with(marks[next])) ++next;
    if (next == marks.size()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "no \"" << marks[next] << "\" after \""
                                               << (next ? marks[next - 1] : "the start") << "\"; the scripts said:";
    for (const auto& entry : log.Entries())
      if (entry.text.starts_with("Main") && !entry.text.starts_with("Main: OnMove ")) failure << "\n  " << entry.text;
    return failure;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& entry : log.Entries())
      if (entry.level == engine::LogLevel::Error) out.push_back(entry.text);
    return out;
  }
  // The city's cars as the scene holds them: how many, how many show a direction
  // model, and how many of those have their lamps and their headlight on.
  struct Traffic {
    int cars = 0, shown = 0, lit = 0;
  };
  Traffic CityTraffic() const {
    Traffic traffic;
    world::NpcManager* manager = nullptr;
    for (const auto& root : engine->roots())
      if (!manager) manager = root->GetComponentInChildren<world::NpcManager>();
    if (!manager) return traffic;
    for (const auto& car : manager->sceneObject()->children()) {
      if (!car->GetComponent<world::NpcController>()) continue;
      ++traffic.cars;
      for (const auto& model : car->children()) {
        if (!model->activeSelf()) continue;
        ++traffic.shown;
        const engine::SceneObject* lamps = model->FindChild("lamps");
        const engine::SceneObject* headlight = model->FindChild("CarLight");
        if (lamps && lamps->activeSelf() && headlight && headlight->activeSelf()) ++traffic.lit;
      }
    }
    return traffic;
  }
  Tessaro::LuaManager* Lua() {
    return AppFacade::Instance().GetManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
  }
  std::vector<std::string> ArchiveRequests() {
    std::lock_guard lock(requestsMutex);
    std::vector<std::string> out;
    for (const auto& r : requests)
      if (r.ends_with(".zip")) out.push_back(r);
    return out;
  }

  testsupport::TempDir dir;
  std::vector<demo::Archive> archives;
  std::mutex requestsMutex;
  std::vector<std::string> requests;  // "GET /files.txt"
  std::unique_ptr<contentserver::ContentServer> content;
  gamepeer::GamePeer peer{gamepeer::PeerOptions{0, true, false, 60s}};
  gamepeer::Conversation conversation;
  std::atomic<bool> stopping = false;
  std::thread gameServer;
  app::ContentRoot root;
  std::unique_ptr<engine::Engine> engine;
  engine::LogCapture log;
};

TEST_F(DemoRoadTest, UpdatesStartsTheGameTalksToTheServerToursTheMapsAndTearsDown) {
  StartHost(true);
  // The city's traffic at the moments of its two pictures.
  std::optional<Traffic> byDay, atNight;
  auto watch = [&] {
    if (!byDay && Logged("Main: picture city")) byDay = CityTraffic();
    if (!atNight && Logged("Main: picture city-night")) atNight = CityTraffic();
  };
  ASSERT_TRUE(RunUntil([&] { return watch(), Logged("Main: logged out"); })) << "the demo did not reach its end";
  ASSERT_TRUE(RunUntil([&] { return watch(), engine->application().quitRequested(); }, 60s))
      << "the scripts did not quit";
  EXPECT_EQ(engine->application().exitCode(), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{}) << "a clean road logs no error";

  auto* lua = Lua();
  ASSERT_NE(lua, nullptr);
  EXPECT_EQ(lua_gettop(lua->state().raw()), 0) << "the Lua stack is not balanced";
  auto held = lua->state().GetFunction("print_log");
  ASSERT_TRUE(held);

  engine->SendApplicationFocus(false);
  engine->Destroy(engine->Find("GameManager"));
  engine->Tick(0.02f);
  EXPECT_THROW(held->Call<void>(std::string("after")), lua::StateClosed) << "the state is closed";

  const std::string language(Tessaro::AppConst::GetDefaultLanguage());
  EXPECT_EQ(Seen({"Patcher: loaded", "Patcher: Main(", "Patcher: scripts.zip checked", "Patcher: assets.zip checked",
                  "Initialize OK!!!", "Main.lua: loaded", "Main()", "PelloClientLua.Init()", "Main: connection up",
                  "Main: packet 100 ", "Main: OnApplicationFocus(0) number", "Network.Unload()",
                  "~GameManager was destroyed"}),
            (std::vector<std::string>{"Patcher: loaded", "Patcher: Main(", "Patcher: scripts.zip checked",
                                      "Patcher: assets.zip checked", "Initialize OK!!!", "Main.lua: loaded", "Main()",
                                      "PelloClientLua.Init()", "Main: connection up", "Main: packet 100 ",
                                      "Main.lua: loaded", "Main: OnApplicationFocus(0) number", "Network.Unload()",
                                      "~GameManager was destroyed"}));
  EXPECT_TRUE(Logged("Patcher: Main(" + language + ")"));
  EXPECT_TRUE(Logged("Main: loaded the template city@Harbour"));
  EXPECT_TRUE(Logged("Main: the harbour view is in the scene")) << "the view a screenshot shows";
  EXPECT_TRUE(Logged("Main: the harbour office panel is open"));
  EXPECT_TRUE(Logged("Main: the panel shows the picture " + content->url("/pictures/flag.png")))
      << "the panel's web picture came from the content server";
  EXPECT_TRUE(Logged("Main: right to left is true"));
  // The city, through the map's touch dispatcher: the map is set, the touch file
  // pans, pinches and taps it; then the sea, where the ship sails round the wall
  // to the island's stop; then a race to the finish line.
  EXPECT_TRUE(InOrder({"Main: picture harbour", "Main: OnSetMapFinished map 0, type 0", "Main: OnMoveBegin",
                       "Main: OnMove", "Main: OnMoveEnd", "Main: OnScaleChanged", "Main: OnClickDepartmentArea 2",
                       "Main: OnTouch", "Main: the tap is beside the town hall", "Main: OnTouch",
                       "Main: the tap is on the town hall", "Main: picture city", "Main: picture city-night",
                       "Main: OnSetMapFinished map -1, type 1", "Main: the ship stops for isle at (5, -2): true",
                       "Main: StopNpc isle", "Main: picture sea", "Main: OnSetMapFinished map -1, type 2",
                       "Main: the race is on", "Main: picture race", "Main: the race is over",
                       "Main: the tour is over"}));
  // The city's cars: made on their routes as the city came up, driving in both
  // pictures, their lamps and headlights off by day and on at night.
  EXPECT_TRUE(InOrder({"Main: OnSetMapFinished map 0, type 0", "Main: car 1, a taxi, drives north",
                       "Main: car 2, a van, drives east", "Main: car 3, a sedan, drives west",
                       "Main: car 4, a taxi, drives west", "Main: picture city"}));
  ASSERT_TRUE(byDay && atNight);
  EXPECT_EQ(byDay->cars, 4);
  EXPECT_EQ(byDay->shown, 4) << "every car shows one direction model";
  EXPECT_EQ(byDay->lit, 0);
  EXPECT_EQ(atNight->cars, 4);
  EXPECT_EQ(atNight->shown, 4);
  EXPECT_EQ(atNight->lit, 4) << "at night every car shown has its lights on";
  // The race: the player's car picks the item up and the touch file steers it.
  EXPECT_TRUE(Logged("Main: race event daoju: map@Car(Clone), map@Item(Clone)"));
  EXPECT_TRUE(Logged("Main: race event yidong: map@Car(Clone) steers -"));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "root/persistent/StreamingAssets/lua/lua"));
  EXPECT_EQ(ArchiveRequests(), (std::vector<std::string>{"HEAD /scripts.zip", "GET /scripts.zip", "HEAD /assets.zip",
                                                         "GET /assets.zip"}));

  // A second start finds everything in place and fetches only the two lists.
  log.Clear();
  {
    std::lock_guard lock(requestsMutex);
    requests.clear();
  }
  StartHost();
  ASSERT_TRUE(RunUntil([&] { return Logged("Main: logged out"); }));
  EXPECT_TRUE(Logged("Patcher: 0 archive(s) downloaded, 0 bytes"));
  EXPECT_TRUE(ArchiveRequests().empty());
}

// An archive that does not match its listed md5 is not unpacked, and the game does
// not start on half-updated content.
TEST_F(DemoRoadTest, AnArchiveWithTheWrongSumStopsTheRoad) {
  std::string list = ReadText(served() / "files.txt");
  const auto& scripts = archives.front();
  list.replace(list.find(scripts.md5), scripts.md5.size(), std::string(32, '0'));
  std::ofstream(served() / "files.txt", std::ios::trunc) << list;

  StartHost();
  ASSERT_TRUE(RunUntil([&] { return engine->application().quitRequested(); }));
  EXPECT_TRUE(Logged("Patcher: the update failed: scripts.zip: got ")) << "the mismatch is named";
  EXPECT_EQ(engine->application().exitCode(), 1) << "the failed update ends the run with an error code";
  EXPECT_FALSE(Logged("Initialize OK!!!"));
  EXPECT_FALSE(fs::exists(dir.path() / "root/persistent/StreamingAssets/lua/lua"));
  EXPECT_FALSE(fs::exists(dir.path() / "root/persistent/update/scripts.zip")) << "the bad download is removed";
}

// The same sources give byte-identical archives: what a second run relies on to
// find the installed content up to date.
TEST(DemoContentTest, StagingTheUpdateAgainGivesTheSameArchives) {
  testsupport::TempDir dir;
  const fs::path sources = fs::path(TESSARO_DEMO_CONTENT) / "update";
  auto first = demo::StageUpdate(sources, dir.path() / "a", dir.path() / "scratch-a");
  std::this_thread::sleep_for(2100ms);  // zip times have a 2 s grain
  auto second = demo::StageUpdate(sources, dir.path() / "b", dir.path() / "scratch-b");
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_EQ(first[i].md5, second[i].md5) << first[i].name;
    EXPECT_FALSE(first[i].bundles.empty()) << first[i].name;
  }
  EXPECT_EQ(ReadText(dir.path() / "a/files.txt"), ReadText(dir.path() / "b/files.txt"));
}

}  // namespace
