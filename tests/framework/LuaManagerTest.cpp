// The Lua manager: the update start over frames, the main start, calls into the
// state, the loader's bundles, and close.

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/scripthost/CallMethod.h"
#include "framework/scripthost/LuaHelper.h"
#include "framework/scripthost/LuaLoader.h"
#include "resources/ResourceManager.h"
#include "platform/device/SdkActivityStandIn.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

namespace fs = std::filesystem;

using engine::LogLevel;
using testsupport::Scripts;

class LuaManagerTest : public testsupport::LuaHostTest {};

TEST_F(LuaManagerTest, TheUpdateStartSpreadsOverFramesAndCallsThePatchersMain) {
  UpdateBundles(kRecorder + R"(
    record('patcher runs')
    function Main(...) record('Main ' .. select('#', ...) .. ' ' .. type(...) .. ' ' .. ...) end)");
  auto* lua = StartHost();
  ASSERT_NE(lua, nullptr);
  // The state exists as soon as the game manager has woken, bare for one frame.
  ASSERT_TRUE(lua->hasState());
  EXPECT_TRUE(lua->loader);
  EXPECT_FALSE(lua->loop);
  EXPECT_TRUE(State().GetFunction("print_log") == std::nullopt);
  {
    testsupport::StackBalance balance(State());
    lua_getfield(State().raw(), LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(State().raw(), -1, "cjson");
    EXPECT_TRUE(lua_isnil(State().raw(), -1));
    lua_pop(State().raw(), 2);
  }
  // Then the modules, one library's bindings per frame, the prints, the patcher.
  int frames = 0;
  while (!lua->loop && frames < 20) {
    Tick();
    ++frames;
  }
  EXPECT_GE(frames, static_cast<int>(lua::BindingList::Instance().entries().size()));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"patcher runs", "Main 1 string en"}));
  EXPECT_TRUE(State().GetTable("Tessaro.LuaManager"));
  EXPECT_TRUE(State().GetFunction("print_error"));
  // Scripts come only through the loader.
  auto paths = Run("return package.path, package.cpath");
  EXPECT_EQ(paths[0].AsString(), "");
  EXPECT_EQ(paths[1].AsString().find("./"), std::string::npos) << paths[1].AsString();
}

TEST_F(LuaManagerTest, NativeModulesAreThereUnderTheirNames) {
  StartedHost();
  auto found = Run(R"(
    local names = {}
    for _, name in ipairs({'cjson', 'cjson.safe', 'lpeg', 'bit', 'socket.core', 'mime.core'}) do
      local ok, m = pcall(require, name)
      names[#names + 1] = name .. '=' .. tostring(ok and type(m) == 'table')
    end
    return table.concat(names, ' '), require('cjson').encode({1, 2}), bit.band(6, 3))");
  EXPECT_EQ(found[0].AsString(),
            "cjson=true cjson.safe=true lpeg=true bit=true socket.core=true mime.core=true");
  EXPECT_EQ(found[1].AsString(), "[1,2]");
  EXPECT_EQ(found[2].AsNumber(), 2);
#if !defined(TESSARO_LUA_HAVE_PB)
  auto pb = Run("local ok, e = pcall(require, 'pb') return ok, e");
  EXPECT_FALSE(pb[0].AsBool());
  EXPECT_NE(pb[1].AsString().find("module 'pb' not found"), std::string::npos) << pb[1].AsString();
#endif
}

TEST_F(LuaManagerTest, TheSplashGoesAndTheLooperStartsAFrameLater) {
  struct Case {
    bool splash;
    int framesFromPatcherToLooper;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.splash);
    engine.reset();  // its components go before the facade they reach
    testsupport::ResetHost();
    ResetLua();
    Tessaro::RegisterFrameworkLuaBindings();
    MakeEngine(Info());
    UpdateBundles(kRecorder + "function Main() record('main') end");
    auto* lua = StartHost(c.splash);
    int patcherFrame = -1, looperFrame = -1;
    for (int frame = 0; frame < 20 && looperFrame < 0; ++frame) {
      Tick();
      if (patcherFrame < 0 && lua->hasState() && !Calls().empty()) patcherFrame = frame;
      if (lua->loop) looperFrame = frame;
    }
    ASSERT_GE(patcherFrame, 0);
    EXPECT_EQ(looperFrame - patcherFrame, c.framesFromPatcherToLooper);
    EXPECT_EQ(Engine().FindWithTag("Splash"), nullptr);
  }
}

TEST_F(LuaManagerTest, APatcherWithoutMainStopsTheStartAndKeepsTheSplash) {
  UpdateBundles(kRecorder + "record('no main here')");
  engine::LogCapture log;
  auto* lua = StartHost(/*withSplash=*/true);
  Tick(20);
  EXPECT_EQ(Calls(), std::vector<std::string>{"no main here"});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function not found: Main"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Update/Patcher.lua has no function \"Main\""));
  EXPECT_FALSE(lua->loop);
  EXPECT_NE(Engine().FindWithTag("Splash"), nullptr);
}

TEST_F(LuaManagerTest, WithoutThePatcherTheStartStopsWithTheLoadersError) {
  engine::LogCapture log;
  auto* lua = StartHost();
  Tick(20);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "cannot find script 'Update/Patcher.lua'"));
  EXPECT_FALSE(lua->loop);
  EXPECT_TRUE(lua->hasState());
}

TEST_F(LuaManagerTest, TheSdkBridgeReadsTheChannelBeforeThePatcherGetsItsLanguage) {
  MakeEngine(Info(engine::RuntimePlatform::Android));
  auto activity = device::SdkActivityStandIn::Install();
  activity->sChannel = 8;  // a publisher offering "ja,cn", starting in "ja"
  StartedHost();
  EXPECT_EQ(SDKManager::currentChannel, 8);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Main ja"});
}

TEST_F(LuaManagerTest, CallFunctionPassesEveryArgumentAndReturnsTheResults) {
  auto* lua = StartedHost(R"(
    Event = {}
    function Event.Brocast(...)
      local parts = {select('#', ...)}
      for i = 1, select('#', ...) do parts[#parts + 1] = type((select(i, ...))) .. ':' .. tostring((select(i, ...))) end
      seen = table.concat(parts, ' ')
      last = {...}
    end
    function Pair() return 1, 'a' end
    function Fail(text) error('failed: ' .. text) end
    Holder = {value = 3})");
  auto& state = State();
  const std::string bytes("\x01\x00\x02", 3);
  std::vector<lua::Value> results;
  EXPECT_STACK_BALANCED(state, results = lua->CallFunction("Event.Brocast", "OnNetPacket", 7, 3, std::string_view(bytes)));
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(Run("return #seen, seen:sub(1, 33)")[1].AsString(), "4 string:OnNetPacket number:7 num");
  EXPECT_EQ(Run("return last[4]")[0].AsString(), bytes);

  // Six arguments reach the function, all of them.
  std::vector<lua::Value> six{1, 2, 3, 4, 5, "six"};
  EXPECT_STACK_BALANCED(state, lua->CallFunction("Event.Brocast", six));
  EXPECT_EQ(Run("return seen")[0].AsString(),
            "6 number:1 number:2 number:3 number:4 number:5 string:six");

  EXPECT_STACK_BALANCED(state, results = lua->CallFunction("Pair"));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].AsNumber(), 1);
  EXPECT_EQ(results[1].AsString(), "a");

  engine::LogCapture log;
  EXPECT_STACK_BALANCED(state, results = lua->CallFunction("Nobody.Home", 1));
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function not found: Nobody.Home"));

  EXPECT_STACK_BALANCED(state, {
    try {
      lua->CallFunction("Fail", "x");
      ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
      EXPECT_NE(e.message().find("failed: x"), std::string::npos) << e.message();
    }
  });
  EXPECT_STACK_BALANCED(state, EXPECT_THROW(lua->CallFunction("Holder.value"), lua::TypeError));

  // The resolved function serves repeated calls.
  auto brocast = lua->GetFunction("Event.Brocast");
  ASSERT_TRUE(brocast);
  EXPECT_STACK_BALANCED(state, brocast->Call("OnNetPacket", 1, 2, std::string_view(bytes)));
  EXPECT_EQ(Run("return seen:sub(1, 1)")[0].AsString(), "4");
  EXPECT_FALSE(lua->GetFunction("Missing"));
}

TEST_F(LuaManagerTest, TablesStringsFilesAndExistence) {
  auto* lua = StartedHost("Config = {Inner = {x = 1}, n = 5}", {{"Extra.lua", "extra = (extra or 0) + 1"}});
  engine::LogCapture log;
  auto inner = lua->GetLuaTable("Config.Inner");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Get<int>("x"), 1);
  EXPECT_FALSE(lua->GetLuaTable("Config.Missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Lua table not found: Config.Missing"));
  EXPECT_THROW(lua->GetLuaTable("Config.n"), lua::TypeError);

  lua->DoString("fromString = 42");
  EXPECT_EQ(Run("return fromString")[0].AsNumber(), 42);
  try {
    lua->DoString("error('boom')");
    ADD_FAILURE();
  } catch (const lua::ScriptError& e) {
    EXPECT_EQ(e.message(), "LuaManager.DoString:1: boom");
  }

  // Extra.lua lives in the lua_pivra bundle: "lua" falls back to "lua_pivra".
  EXPECT_TRUE(lua->DoExists("Extra.lua"));
  lua->DoFile("Extra.lua");
  lua->DoFile("Extra.lua");
  EXPECT_EQ(Run("return extra")[0].AsNumber(), 2);
  EXPECT_FALSE(lua->DoExists("Nope.lua"));
  EXPECT_THROW(lua->DoFile("Nope.lua"), lua::ScriptNotFound);

  // Loose files come from the persistent data folder's "lua" folder.
  dir.Write("persistent/lua/Config.txt", "loose = true");
  EXPECT_TRUE(lua->DoExists("Config.txt#A"));
  EXPECT_FALSE(lua->DoExists("Config.txt"));
  EXPECT_FALSE(lua->DoExists("../persistent/lua/Config.txt#A"));
  lua->LuaGC();
}

TEST_F(LuaManagerTest, AfterCloseEveryCallRaisesAndReleasesAreQuiet) {
  auto* lua = StartedHost("function F() end");
  auto function = lua->GetFunction("F");
  auto looper = lua->loop;
  lua->Close();
  EXPECT_FALSE(lua->hasState());
  EXPECT_FALSE(lua->loader);
  EXPECT_FALSE(lua->loop);
  EXPECT_FALSE(looper);
  EXPECT_THROW(lua->LuaGC(), lua::StateClosed);
  EXPECT_THROW(lua->DoFile("Update/Patcher.lua"), lua::StateClosed);
  EXPECT_THROW(lua->DoString("x = 1"), lua::StateClosed);
  EXPECT_THROW(lua->DoExists("Main.lua"), lua::StateClosed);
  EXPECT_THROW(lua->CallFunction("F"), lua::StateClosed);
  EXPECT_THROW(lua->GetLuaTable("T"), lua::StateClosed);
  EXPECT_THROW(lua->UnloadAllAssetBundles(), lua::StateClosed);
  EXPECT_THROW(function->Call(), lua::StateClosed);
  function->Release();
  lua->Close();  // again: nothing
  // Calls by module and function name find no state and run nothing.
  EXPECT_TRUE(Tessaro::Util::CallMethod("Event", "Brocast", 1).empty());
  Tick(3);
}

TEST_F(LuaManagerTest, CloseAndANewStartAreRefusedInsideAScriptCall) {
  auto* lua = StartedHost(R"(
    function TryAll()
      local lua = Tessaro.LuaHelper.GetLuaManager()
      local game = Tessaro.LuaHelper.GetGameManager()
      local results = {}
      for _, step in ipairs({function() lua:Close() end, function() lua:InitPatcher() end,
                             function() game:CheckExtractResource() end}) do
        local ok, err = pcall(step)
        results[#results + 1] = tostring(ok) .. ':' .. tostring(err):match('cannot run inside a script call')
      end
      return table.concat(results, ' ')
    end)");
  auto results = lua->CallFunction("TryAll");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].AsString(),
            "false:cannot run inside a script call false:cannot run inside a script call "
            "false:cannot run inside a script call");
  EXPECT_TRUE(lua->hasState());
  EXPECT_TRUE(lua->loop);
}

TEST_F(LuaManagerTest, ASecondUpdateStartReplacesTheStateAndTheLooper) {
  auto* lua = StartedHost("started = (started or 0) + 1");
  lua->DoString("marker = 'old state'");
  auto oldLooper = lua->loop;
  Game()->CheckExtractResource();
  EXPECT_FALSE(oldLooper);
  ASSERT_TRUE(TickUntil([lua] { return static_cast<bool>(lua->loop); }));
  EXPECT_TRUE(Run("return marker")[0].isNil());
  EXPECT_EQ(Calls(), std::vector<std::string>{"Main en"});
  size_t loopers = 0;
  for (const auto& component : lua->sceneObject()->components())
    if (dynamic_cast<lua::Looper*>(component.get()) && !component->destroyed()) ++loopers;
  EXPECT_EQ(loopers, 1u);
}

TEST_F(LuaManagerTest, BundleKeysReloadsAndUnloadAll) {
  EXPECT_EQ(Tessaro::LuaLoader::BundleKey("lua/Lua_Update"), "lua_update");
  EXPECT_EQ(Tessaro::LuaLoader::BundleKey("Lua/X"), "x");
  EXPECT_EQ(Tessaro::LuaLoader::BundleKey("lua/lua/tools"), "tools");

  auto* lua = StartedHost();
  auto& loader = *lua->loader;
  EXPECT_EQ(loader.bundleCount(), 9u);
  auto* update = loader.FindBundle("lua_update");
  ASSERT_NE(update, nullptr);

  // A bundle of another folder: Common/Tools/Math.lua is read from lua_common_tools.
  ScriptBundle("lua/lua_common_tools", {{"Math.lua", "return 'math v1'"}});
  lua->ReLoadBundle("lua/lua_common_tools", false);
  EXPECT_EQ(lua->state().DoFile("Common/Tools/Math.lua")[0].AsString(), "math v1");

  // ReLoadBundle reopens it from its file: the new content is read.
  ScriptBundle("lua/lua_common_tools", {{"Math.lua", "return 'math v2'"}});
  engine::Ref<engine::AssetBundle> v1(loader.FindBundle("lua_common_tools"));
  lua->ReLoadBundle("lua/lua_common_tools", false);
  EXPECT_FALSE(v1);
  EXPECT_EQ(lua->state().DoFile("Common/Tools/Math.lua")[0].AsString(), "math v2");

  // A mixed-case name opens the lower-case file of its key; a file that does not
  // open is logged and the working bundle stays.
  ScriptBundle("lua/lua_update", {{"Patcher.lua", "return 'patcher v2'"}});
  lua->ReLoadBundle("lua/Lua_Update", false);
  EXPECT_EQ(lua->state().DoFile("Update/Patcher.lua")[0].AsString(), "patcher v2");
  for (const char* broken : {"missing", "damaged"}) {
    SCOPED_TRACE(broken);
    if (std::string(broken) == "missing")
      fs::remove(Packaged() + "lua/lua_update");
    else
      dir.Write("streaming/lua/lua_update", "not a bundle");
    engine::LogCapture log;
    lua->ReLoadBundle("lua/Lua_Update", false);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "ReLoadBundle lua/Lua_Update: "));
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "the loaded bundle stays"));
    EXPECT_EQ(lua->state().DoFile("Update/Patcher.lua")[0].AsString(), "patcher v2");
  }

  loader.RemoveBundle("lua/lua_update");
  EXPECT_EQ(loader.FindBundle("lua_update"), nullptr);
  EXPECT_EQ(engine::AssetBundle::Find("lua/lua_update"), nullptr);
  EXPECT_FALSE(lua->DoExists("Update/Patcher.lua"));

  // A missing bundle file registers nothing, silently.
  engine::LogCapture log;
  loader.AddBundle("lua/lua_nothing", false);
  EXPECT_EQ(loader.FindBundle("lua_nothing"), nullptr);
  EXPECT_TRUE(log.Entries().empty());

  lua->UnloadAllAssetBundles();
  EXPECT_EQ(loader.bundleCount(), 0u);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_FALSE(lua->DoExists("Common/Tools/Math.lua"));
}

TEST_F(LuaManagerTest, TheMainStartRegistersTheManifestsScriptBundlesAndRunsMain) {
  ScriptBundle("lua/lua", {{"Main.lua", kRecorder + "record('main runs') function Main(...) record('Main ' .. select('#', ...)) end"}});
  ScriptBundle("lua/lua_logic", {{"Player.lua", "return 'player'"}});
  ScriptBundle("ui/common", {});
  Manifest({"lua/lua", "lua/lua_logic", "lua/lua_update", "ui/common"});
  auto* lua = StartedHost();
  // The resource manager reads the manifest, as the game manager's second half does.
  bool ready = false;
  Tessaro::LuaHelper::GetResManager()->Initialize("StreamingAssets", std::function<void()>([&] { ready = true; }));
  ASSERT_TRUE(TickUntil([&] { return ready; }));
  lua->UnloadAllAssetBundles();
  lua->StartRoutine(lua->InitStart());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Main en", "main runs", "Main 0"}));
  EXPECT_NE(lua->loader->FindBundle("lua_logic"), nullptr);
  EXPECT_NE(lua->loader->FindBundle("lua_update"), nullptr);
  EXPECT_EQ(lua->loader->FindBundle("ui/common"), nullptr);
  EXPECT_EQ(lua->state().DoFile("Logic/Player.lua")[0].AsString(), "player");
}

}  // namespace
