// The UI extensions of the demo's harbour office on the demo's own content: the
// update script brings the bundles in from a loopback content server, a small main
// script opens the panel, the extensions module adds the ship list, the model
// holder and the scratch card, a finger rubs the card through the engine's touches,
// and the screenshot of the last frame shows them over the harbour view.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/ContentRoot.h"
#include "app/DefaultScene.h"
#include "app/Runner.h"
#include "app/Screenshots.h"
#include "core/ManagerName.h"
#include "demo/DemoContent.h"
#include "framework/scripthost/LuaManager.h"
#include "framework/startup/AppFacade.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/input/Input.h"
#include "platform/lua/BindingList.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/TempDir.h"
#include "tools/contentserver/ContentServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kContent = fs::path(TESSARO_TEST_DATA_DIR) / "../../demo/content";

// Stands in for Main.lua: the harbour view (the screenshot's camera) and the
// office panel, kept for the test to show the extensions on.
constexpr const char* kMain = R"(
print_log("Main.lua: loaded")
-- The map's touch events go nowhere: the card takes the touches of this test.
package.loaded["Test.MapEvents"] = { New = function() return {} end }
function Main()
  Tessaro.Util.GetTouchDispacher().ScriptName = "Test.MapEvents"
  Tessaro.LuaHelper.LoadSpriteModel("Model/View/view@Harbour", { x = 0, y = 0 }, function(view)
    if view then print_log("Main: the harbour view is in the scene") else print_error("Main: no harbour view") end
  end)
  Tessaro.ExUIPackage.AddPackage("Demo", false)
  HarbourPanel = Tessaro.ExUIPackage.CreateObject("Demo", "Panel")
  UI.Root.inst:AddChild(HarbourPanel)
  HarbourPanel:SetXY(24, 24)
  print_log("Main: the harbour office panel is open")
end
)";

std::string testWebUrl;

struct Rgb {
  int r, g, b;
};

class DemoExtensionsTest : public testing::Test {
 protected:
  DemoExtensionsTest() {
    // The demo's update with this test's main script in the script bundle.
    const fs::path sources = dir.path() / "update";
    fs::copy(kContent / "update", sources, fs::copy_options::recursive);
    dir.Write("update/lua/lua/Main.lua_64.bytes", kMain);
    demo::StagePackaged(kContent / "packaged", dir.path() / "root/StreamingAssets");
    demo::StageUpdate(sources, served(), dir.path() / "scratch");
    demo::WriteServerList(served(), "test", "127.0.0.1", 1);
    // The engine's built-in resources: the scratch card's brush.
    fs::copy(kContent / "resources", dir.path() / "root/Resources", fs::copy_options::recursive);
    content = std::make_unique<contentserver::ContentServer>(contentserver::ServerOptions{served(), 0});

    testsupport::ResetHost();
    lua::BindingList::Instance().Clear();
    app::RegisterLibraries();
    testWebUrl = content->url();
    lua::BindingList::Instance().Add("test", [](lua::State& state) {
      state.DoString("rawset(Tessaro.AppConst, 'WebUrl', '" + testWebUrl + "')", "test");
    });
    root = app::OpenContentRoot((dir.path() / "root").string());
    engine = std::make_unique<engine::Engine>(root.info);
    EXPECT_TRUE(engine::BuildScene(app::DefaultSceneJson(), engine::NoAssets{}));
  }
  ~DemoExtensionsTest() override {
    engine.reset();
    lua::BindingList::Instance().Clear();
    testsupport::ResetHost();
  }

  fs::path served() const { return dir.path() / "served"; }

  // Frames at the pace of the clock, so the scripts' time-outs mean seconds.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    auto last = std::chrono::steady_clock::now(), until = last + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(2ms);
      auto now = std::chrono::steady_clock::now();
      engine->Tick(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return true;
  }
  void Frame() { engine->Tick(1.0f / 30); }
  bool Logged(std::string_view text) const {
    auto entries = log.Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.text.starts_with(text); });
  }
  std::vector<std::string> Lines(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.text.starts_with(prefix)) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.level == engine::LogLevel::Error) out.push_back(e.text);
    return out;
  }
  lua::State& Lua() {
    return AppFacade::Instance().GetManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua)->state();
  }

  // One stroke of a finger, one touch a frame, in stage points (y down).
  void Stroke(float y, float fromX, float toX) {
    auto screen = [](float x, float y) { return engine::Vector2{x, 1080 - y}; };
    auto& input = engine->input();
    input.TouchDown(0, screen(fromX, y));
    Frame();
    for (float x = fromX + 6; x <= toX; x += 6) {
      input.TouchMove(0, screen(x, y));
      Frame();
    }
    input.TouchUp(0, screen(toX, y));
    Frame();
  }

  // The screenshot `tessaro run --screenshot` writes, read back.
  engine::ImageRGBA8 Shot(const std::string& name) {
    const std::string file = (dir.path() / name).string();
    app::Screenshots shots(file, std::nullopt);
    EXPECT_TRUE(shots.Finish());
    const std::string bytes = testsupport::ReadFile(file);
    auto image = engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(image);
    return image ? *image : engine::ImageRGBA8();
  }

  testsupport::TempDir dir;
  std::unique_ptr<contentserver::ContentServer> content;
  app::ContentRoot root;
  std::unique_ptr<engine::Engine> engine;
  engine::LogCapture log;
};

// A stage point of a screenshot (rows are kept bottom first).
const uint8_t* At(const engine::ImageRGBA8& image, int x, int y) { return image.At(x, image.height - 1 - y); }
bool Near(const uint8_t* p, Rgb c, int tolerance = 3) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}
bool Same(const uint8_t* a, const uint8_t* b) { return std::equal(a, a + 3, b); }

TEST_F(DemoExtensionsTest, TheHarbourPanelShowsTheShipListTheModelHolderAndAHalfRubbedScratchCard) {
  ASSERT_TRUE(RunUntil([&] { return Logged("Main: the harbour office panel is open") && Logged("Main: the harbour view"); }))
      << "the demo content did not come up";
  const engine::ImageRGBA8 before = Shot("before.png");

  // The panel stands at (24, 24): the list at x 424, the holder at 644, the card at 814.
  auto shown = Lua().DoString("return require('Extensions').Show(HarbourPanel)", "test");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].AsBool());
  ASSERT_TRUE(RunUntil([&] { return Logged("Main: the model holder shows") && Logged("Main: the ship list is in place"); }))
      << "the model or the tween did not arrive";
  Stroke(48, 822, 914);
  Stroke(88, 822, 914);

  const engine::ImageRGBA8 after = Shot("after.png");
  ASSERT_EQ(after.width, 1920);
  ASSERT_EQ(after.height, 1080);
  struct Point {
    const char* what;
    int x, y;
  };
  // Each of these shows the harbour view before and an extension after.
  const Point drawn[] = {{"list background", 427, 70},  {"first row", 600, 45},  {"third row", 600, 110},
                         {"model holder", 719, 60},     {"model", 719, 99},  {"cover", 1000, 110}};
  for (const Point& p : drawn)
    EXPECT_FALSE(Same(At(before, p.x, p.y), At(after, p.x, p.y))) << p.what << " at " << p.x << "," << p.y;
  EXPECT_TRUE(Same(At(before, 850, 48), At(after, 850, 48))) << "the rubbed part of the card shows what lies beneath";
  EXPECT_TRUE(Near(At(after, 719, 99), {200, 158, 100})) << "the warehouse's tinted body at the holder's centre";

  EXPECT_TRUE(Near(At(after, 427, 70), {28, 48, 80})) << "the list's background is its navy picture";
  EXPECT_TRUE(Near(At(after, 600, 45), {238, 224, 184})) << "the first row's sand tile";
  EXPECT_TRUE(Near(At(after, 600, 110), {238, 224, 184})) << "the third row, below the two others";
  EXPECT_FALSE(Near(At(after, 600, 140), {238, 224, 184})) << "the list ends after three rows";
  int ink = 0;  // the ship name on the first row
  for (int y = 34; y < 58; ++y)
    for (int x = 434; x < 540; ++x)
      if (At(after, x, y)[0] < 120) ++ink;
  EXPECT_GT(ink, 30) << "the first row's name is drawn";

  const Rgb cover[] = {{192, 196, 204}, {150, 154, 162}};
  auto isCover = [&](const uint8_t* p) { return Near(p, cover[0]) || Near(p, cover[1]); };
  EXPECT_TRUE(isCover(At(after, 1000, 110))) << "the card's right part is still covered";

  const auto rubbed = Lines("Main: the scratch card is ");
  ASSERT_EQ(rubbed.size(), 3u) << "ready, then one line a stroke";
  EXPECT_EQ(rubbed[0], "Main: the scratch card is ready to rub");
  int share = -1;
  ASSERT_EQ(std::sscanf(rubbed[2].c_str(), "Main: the scratch card is %d%% rubbed", &share), 1) << rubbed[2];
  EXPECT_GT(share, 25) << rubbed[2];
  EXPECT_LT(share, 60) << "half rubbed: the prize is not won yet";

  EXPECT_TRUE(Logged("Main: the ship list shows 3 ships on 200x112"));
  EXPECT_TRUE(Logged("Main: the model holder loads Model/Ext/ext@Warehouse"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(lua_gettop(Lua().raw()), 0) << "the Lua stack is not balanced";
}

// A module that cannot show one part says so and still shows the others.
TEST_F(DemoExtensionsTest, APartThatFailsIsLoggedAsAnError) {
  ASSERT_TRUE(RunUntil([&] { return Logged("Main: the harbour office panel is open"); }));
  fs::remove_all(dir.path() / "root/Resources");  // no brush for the card
  auto shown = Lua().DoString(R"(
    local Extensions = require "Extensions"
    return Extensions.Show(nil), Extensions.Show(HarbourPanel))",
                              "test");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].AsBool());
  EXPECT_FALSE(shown[1].AsBool());
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Main: the UI extensions need the harbour office panel",
                          "Main: the scratch card is not shown: the scratch card has no brush (the built-in resource "
                          "brush/Unlit_PaintBrush)"}));
  EXPECT_TRUE(Logged("Main: the ship list slides in"));
  EXPECT_TRUE(Logged("Main: the model holder loads "));
}

}  // namespace
