/*
 * Drives the asynchronous loaders for language strings and JSON text against real asset bundles
 * written to a temporary folder. The fixture starts the application facade, writes one content
 * bundle and a manifest, and ticks until the resource manager is ready. Each test then starts
 * loads, ticks until the script callbacks have run, and checks the installed strings, the text
 * handed over and the bundle's reference count. The finish flag and the string table are shared by
 * the whole process, so the fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"
#include "framework/util/UtilScriptData.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/TranslatedStrings.h"
#include "platform/lua/State.h"
#include "resources/Registration.h"
#include "resources/ResourceManager.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/LuaStack.h"
#include "tests/support/TempDir.h"

namespace Util = Tessaro::Util;
using engine::LogLevel;

namespace {

class UtilScriptDataTest : public testsupport::HostTest {
 protected:
  UtilScriptDataTest() {
    // Some tests expect the flag to stay false after a failed load, which a true left over from an
    // earlier test would spoil.
    Util::loadFinish = false;
    strings.Clear();
    Tessaro::RegisterResourcesComponents();
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    MakeEngine(info);
    Engine().CreateSceneObject("GameManager");
    AppFacade::Instance().StartUp();
    // Fetched from the facade after StartUp and kept as a plain pointer, so the fixture does not
    // own it.
    manager = AppFacade::Instance().GetManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource);

    // An asset URI names the asset after the bundle's last segment: config/lang@cfg is
    // the asset lang@cfg of the bundle config/lang.
    engine::AssetBundleWriter lang("config/lang");
    // Three assets cover the cases: well-formed strings, XML cut off inside an element, and JSON.
    lang.AddText("lang@strings", R"(<resources><string name="n1">Merhaba</string></resources>)");
    lang.AddText("lang@broken", "<resources><string name=\"n1\">");
    lang.AddText("lang@cfg", R"({"speed": 3})");
    EXPECT_TRUE(lang.WriteTo(dir.str() + "/streaming/config/lang"));
    engine::AssetBundleWriter root("StreamingAssets");
    // The manifest names config/lang only, so no/bundle in the tests below is a bundle it does not
    // know.
    std::vector<engine::AssetBundleManifest::Entry> entries = {{"config/lang", engine::Hash128::Compute("l"), {}, {}}};
    root.AddManifest(entries);
    EXPECT_TRUE(root.WriteTo(dir.str() + "/streaming/StreamingAssets"));
    bool ready = false;
    manager->Initialize("StreamingAssets", std::function<void()>([&] { ready = true; }));
    // The callback holds a reference to the local ready, so the constructor must not return before
    // the callback has run.
    EXPECT_TRUE(TickUntil([&] { return ready; }));
  }
  ~UtilScriptDataTest() override {
    strings.Clear();
    Util::loadFinish = false;
  }

  // The bundles are keyed by name, so this is 1 while config/lang is open and 0 otherwise.
  int OpenCount() { return static_cast<int>(manager->loadedAssetBundles().count("config/lang")); }
  // The bundle's reference count; 0 when it is not open.
  int ReferenceCount() {
    auto it = manager->loadedAssetBundles().find("config/lang");
    return it == manager->loadedAssetBundles().end() ? 0 : it->second->m_ReferencedCount;
  }
  // The counter is captured by reference and must outlive the load that holds the callback.
  lua::ScriptCallback<> Called(int& calls) { return lua::ScriptCallback<>(std::function<void()>([&calls] { ++calls; })); }
  // Collects each text in got. With openCounts given, it also notes inside the callback whether
  // the bundle is open, which cannot be found out after the callback has returned.
  lua::ScriptCallback<std::string> Into(std::vector<std::string>& got, std::vector<int>* openCounts = nullptr) {
    return lua::ScriptCallback<std::string>(std::function<void(std::string)>([this, &got, openCounts](std::string s) {
      got.push_back(std::move(s));
      if (openCounts) openCounts->push_back(OpenCount());
    }));
  }

  testsupport::TempDir dir;
  gui::TranslatedStrings& strings = gui::TranslatedStrings::Instance();
  Tessaro::ResourceManager* manager = nullptr;
};

TEST_F(UtilScriptDataTest, GetLanguageInstallsTheStringsThenUnloadsAndCallsBack) {
  int calls = 0;
  Util::GetLanguage("config/lang@strings", Called(calls));
  EXPECT_EQ(calls, 0) << "the load is asynchronous";
  ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
  ASSERT_NE(strings.Find("n1"), nullptr);
  EXPECT_EQ(*strings.Find("n1"), "Merhaba");
  EXPECT_TRUE(Util::loadFinish);
  // Zero covers both a closed bundle and one that is open without users.
  EXPECT_EQ(ReferenceCount(), 0) << "the load's reference is given back";
  // The condition never holds, so this ticks up to its limit and gives a wrong second callback the
  // chance to show.
  TickUntil([] { return false; }, 5);
  EXPECT_EQ(calls, 1);
}

TEST_F(UtilScriptDataTest, GetLanguageWithMalformedXmlLogsAndLeavesTheStrings) {
  // Installed first so that the failed load has something to destroy: the old entry must survive
  // it.
  strings.LoadFromXML(R"(<resources><string name="old">kept</string></resources>)");
  engine::LogCapture log;
  int calls = 0;
  Util::GetLanguage("config/lang@broken", Called(calls));
  ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "GetLanguage: config/lang@broken: malformed XML"));
  ASSERT_NE(strings.Find("old"), nullptr);
  // The callback does not tell success from failure, but the flag does: it stays false here.
  EXPECT_FALSE(Util::loadFinish);
  EXPECT_EQ(ReferenceCount(), 0);
}

TEST_F(UtilScriptDataTest, GetLanguageWithoutTheAssetStillCallsBack) {
  int calls = 0;
  // One URI names a missing asset in an existing bundle, the other a bundle that does not exist.
  // Both must call back, or a waiting script would hang.
  Util::GetLanguage("config/lang@nothing", Called(calls));
  Util::GetLanguage("no/bundle@strings", Called(calls));
  ASSERT_TRUE(TickUntil([&] { return calls == 2; }));
  EXPECT_EQ(strings.count(), 0u);
  EXPECT_FALSE(Util::loadFinish);
  Util::GetLanguage("config/lang@strings", {});  // no function: nothing to call
  // With no callback to count, the flag is the only sign of the end. It was checked to be false
  // just before, so it can only come from this load.
  ASSERT_TRUE(TickUntil([&] { return Util::loadFinish; }));
}

TEST_F(UtilScriptDataTest, GetjsonFileHandsOverTheTextBeforeTheUnloadOrAnEmptyObject) {
  std::vector<std::string> present, missingAsset, missingBundle;
  std::vector<int> openWhenCalled;
  // The mixed-case URI still finds the lower-case bundle and asset.
  Util::GetjsonFile("Config/Lang@cfg", Into(present, &openWhenCalled));
  Util::GetjsonFile("config/lang@missing", Into(missingAsset));
  Util::GetjsonFile("no/bundle@cfg", Into(missingBundle));
  // The loads may finish in any order, so each fills its own list and the wait is on the sum.
  ASSERT_TRUE(TickUntil([&] { return present.size() + missingAsset.size() + missingBundle.size() == 3; }));
  EXPECT_EQ(present, std::vector<std::string>{R"({"speed": 3})"});
  EXPECT_EQ(missingAsset, std::vector<std::string>{"{}"});
  EXPECT_EQ(missingBundle, std::vector<std::string>{"{}"});
  EXPECT_EQ(openWhenCalled, std::vector<int>{1}) << "the bundle is still open while the script reads";
  EXPECT_EQ(ReferenceCount(), 0);
}

TEST_F(UtilScriptDataTest, WithoutAResourceManagerTheLoadersLogAndCallBack) {
  AppFacade::Instance().RemoveManager(Tessaro::ManagerName::Resource);
  engine::LogCapture log;
  std::vector<std::string> got;
  int calls = 0;
  Util::GetjsonFile("config/lang@cfg", Into(got));
  Util::GetLanguage("config/lang@strings", Called(calls));
  // No tick lies between the calls and these checks, so without a manager the callbacks run before
  // the loaders return.
  EXPECT_EQ(got, std::vector<std::string>{"{}"});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GetjsonFile: config/lang@cfg: there is no resource manager"));
}

TEST_F(UtilScriptDataTest, AScriptFunctionReceivesTheJsonText) {
  lua::State lua;
  // Declared after the state, so it is destroyed first and can still look at the Lua stack.
  testsupport::StackBalance balance(lua);
  auto f = lua.DoString("return function(text) received = text end", "json").at(0).AsFunction();
  Util::GetjsonFile("config/lang@cfg", lua::ScriptCallback<std::string>(f));
  // The global received stays nil until the script function has been called with the text.
  ASSERT_TRUE(TickUntil([&] { return !lua.DoString("return received", "r").at(0).isNil(); }));
  EXPECT_EQ(lua.DoString("return received", "r").at(0).AsString(), R"({"speed": 3})");
}

}  // namespace
