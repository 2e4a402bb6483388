#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/AppConst.h"
#include "core/ManagerName.h"
#include "framework/LuaBindings.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "services/LuaBindings.h"
#include "services/translation/GoogleTranslationManager.h"
#include "tests/services/TranslationFixture.h"
#include "tests/support/LuaStack.h"

namespace {

using Lingwell::GoogleTranslationHelper;
using translatepeer::Reply;
using translatepeer::TranslationPeer;
using Result = std::tuple<bool, int64_t, std::string>;

class GoogleTranslationManagerTest : public testsupport::TranslationTest {
 protected:
  GoogleTranslationManagerTest() {
    manager = Engine().CreateSceneObject("GameManager")->AddComponent<GoogleTranslationManager>();
    manager->SetTranslateURL(peer.url());
  }
  ~GoogleTranslationManagerTest() override { state.Close(); }

  GoogleTranslationManager::LoadCallback Record() {
    return [this](bool ok, int64_t index, const std::string& text) { results.emplace_back(ok, index, text); };
  }
  void BindScripts() {
    lua::BindEngine(state);
    Tessaro::BindFramework(state);
    Tessaro::BindServices(state);
    state.Globals().Set("manager", manager);
    state.DoString("calls = {}; function record(...) calls[#calls + 1] = table.concat({tostring(select(1, ...)), "
                   "select(2, ...)}, '|') end",
                   "setup");
  }
  std::vector<std::string> ScriptCalls() {
    std::vector<std::string> out;
    auto calls = state.Globals().Get<lua::Table>("calls");
    for (size_t i = 1; i <= calls.Length(); ++i) out.push_back(calls.Get<std::string>(static_cast<double>(i)));
    return out;
  }

  GoogleTranslationManager* manager = nullptr;
  std::vector<Result> results;
  lua::State state;
};

TEST_F(GoogleTranslationManagerTest, ASecondRequestForAPendingIndexIsRefusedAtOnce) {
  peer.SetReply("/sdk/translate", Reply{200, TranslationPeer::ArrayReply("salut", "hi"), "application/json", true});
  manager->TranslateTextByURL(7, "hi", "", "fr", "ignored", Record());
  PumpUntil([&] { return peer.requests() == 1; });
  manager->TranslateTextByURL(7, "other", "", "fr", "ignored", Record());
  ASSERT_EQ(results, std::vector<Result>{Result(false, 7, "")});
  peer.Release();
  PumpUntil([&] { return results.size() == 2; });
  EXPECT_EQ(results[1], Result(true, 7, "salut"));
  EXPECT_EQ(peer.requests(), 1u);
  EXPECT_FALSE(manager->IsPending(7));
}

TEST_F(GoogleTranslationManagerTest, FailureAndCacheHitsAnswerTheHostCallback) {
  peer.SetReply("/sdk/translate", Reply{500, "down"});
  manager->TranslateTextByURL(1, "hi", "", "fr", "", Record());
  PumpUntil([&] { return !results.empty(); });
  EXPECT_EQ(results[0], Result(false, 1, ""));

  peer.ClearReply("/sdk/translate");
  manager->TranslateTextByURL(1, "hi", "", "fr", "", Record());
  PumpUntil([&] { return results.size() == 2; });
  manager->TranslateTextByURL(2, "hi", "", "fr", "", Record());  // cached: answered inside the call
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[2], Result(true, 2, "fr:hi"));
}

TEST_F(GoogleTranslationManagerTest, TranslateTextUsesTheAccountBackEndAndByUrlKeepsTheSetBase) {
  manager->TranslateTextByURL(1, "a", "", "fr", "http://elsewhere.invalid", Record());
  EXPECT_EQ(GoogleTranslationHelper::url(), peer.url());  // the url argument is not used
  PumpUntil([&] { return !results.empty(); });
  EXPECT_EQ(peer.targets().at(0), "/sdk/translate?client=gtx&sl=auto&tl=fr&dt=t&q=a");

  manager->TranslateText(2, "b", "", "fr", Record());
  EXPECT_EQ(GoogleTranslationHelper::url(), Tessaro::AppConst::AccountBackServer());
  PumpUntil([&] { return results.size() == 2; });  // the build's back end is a reserved name: a failure
  EXPECT_EQ(results[1], Result(false, 2, ""));
  EXPECT_EQ(peer.requests(), 1u);
}

TEST_F(GoogleTranslationManagerTest, ScriptsGetTheIndexAsTextAndAnErrorInTheAnswerFreesTheIndex) {
  BindScripts();
  state.DoString(R"(
    manager:TranslateTextByURL(-42, "hi", "", "de", "x", record)
    manager:TranslateTextByURL(8, "boom", "", "de", "x", function() error("answer failed") end)
    manager:TranslateTextByURL(9, "quiet", "", "de", "x")
  )", "test");
  PumpUntil([&] { return !manager->IsPending(-42) && !manager->IsPending(8) && !manager->IsPending(9); });
  EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"true|-42|de:hi"});
  EXPECT_EQ(peer.requests(), 3u);

  // Both indices can be used again; the cached text answers inside the call.
  state.DoString(R"(manager:TranslateTextByURL(8, "boom", "", "de", "x", record)
                    manager:TranslateTextByURL(9, "quiet", "", "de", "x", record))", "test");
  EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"true|-42|de:hi", "true|8|de:boom", "true|9|de:quiet"}));
  EXPECT_EQ(lua_gettop(state.raw()), 0);
}

TEST_F(GoogleTranslationManagerTest, AWrongArgumentCountIsTheKnownScriptError) {
  BindScripts();
  struct Case {
    const char* call;
    const char* error;
  };
  for (const Case& c : {
           Case{"manager:TranslateText(1, 'a', 'b')", "invalid arguments to method: GoogleTranslationManager.TranslateText"},
           Case{"manager:TranslateText(1, 'a', 'b', 'c', nil, 6)", "invalid arguments to method: GoogleTranslationManager.TranslateText"},
           Case{"manager:TranslateTextByURL(1, 'a', 'b', 'c')", "invalid arguments to method: GoogleTranslationManager.TranslateTextByURL"},
           Case{"manager:TranslateText(1.5, 'a', '', 'fr')", "invalid arguments to method: GoogleTranslationManager.TranslateText"},
       }) {
    try {
      state.DoString(c.call, "test");
      ADD_FAILURE() << c.call << " did not fail";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(manager->IsPending(1));
  EXPECT_EQ(lua_gettop(state.raw()), 0);
}

TEST_F(GoogleTranslationManagerTest, TheStartUpAddsItLastAndScriptsReachIt) {
  AppFacade::Instance().StartUp();
  auto* added = AppFacade::Instance().GetManager<GoogleTranslationManager>(Tessaro::ManagerName::GoogleTranslation);
  ASSERT_NE(added, nullptr);
  BindScripts();
  auto found = state.DoString("return Tessaro.LuaHelper.GetGoogleTranslationManager()", "test");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].AsObject(), added);
}

}  // namespace
