#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/core/Log.h"
#include "services/translation/demo/GoogleHelp.h"
#include "services/translation/demo/GoogleTrans.h"
#include "services/translation/demo/GoogleTransDemo.h"
#include "tests/services/TranslationFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using translatepeer::Reply;
using translatepeer::TranslationPeer;

// Cross-checked with page_token_check.py, a separate implementation.
TEST(PageToken, KnownVectors) {
  struct Case {
    const char* seed;
    const char* text;
    const char* token;
  };
  for (const Case& c : {Case{"1.2", "", "294923.294922"}, Case{"0.0", "a", "529740.529740"},
                        Case{"406398.2087938574", "a", "561721.958791"}, Case{"406398.2087938574", "ab", "803144.684598"},
                        Case{"406398.2087938574", "Hello", "62947.444061"},
                        Case{"406398.2087938574", "你好", "916876.773874"},
                        Case{"406398.2087938574", "é😀", "145062.263640"}, Case{"12x.5", "z", "98984.98984"}}) {
    EXPECT_EQ(GoogleTrans::GetTK(c.text, c.seed), c.token) << c.seed << " " << c.text;
  }
  EXPECT_THROW(GoogleTrans::GetTK("a", ""), std::invalid_argument);
  EXPECT_THROW(GoogleTrans::GetTK("a", "406398"), std::invalid_argument);
}

TEST(PageReply, IsCutAtTheFirstBracketAndComma) {
  struct Case {
    const char* body;
    const char* result;
  };
  for (const Case& c : {Case{R"([[["Hello","你好",null,null,10]],null,"zh-CN"])", "Hello"},
                        Case{R"([[["Hello, world","你好，世界"]]])", "Hello"},  // the route's own cut
                        Case{R"([[["say \"hi\"","x"]]])", "say \\hi\\"}}) {
    EXPECT_EQ(GoogleTrans::CutReply(c.body), c.result) << c.body;
  }
  EXPECT_THROW(GoogleTrans::CutReply("no bracket, here"), std::runtime_error);
  EXPECT_THROW(GoogleTrans::CutReply(R"([[["x"])"), std::runtime_error);
}

TEST(PageHelpers, SeedNumbersAndCharacters) {
  EXPECT_EQ(GoogleTrans::FindSeed("var c={tkk:'406398.2087938574',hl:'en'}"), "406398.2087938574");
  EXPECT_EQ(GoogleTrans::FindSeed("tkk:'a', tkk:'b',"), "a");
  EXPECT_EQ(GoogleTrans::FindSeed("no seed"), std::nullopt);
  struct Case {
    const char* text;
    int32_t number;
  };
  for (const Case& c : {Case{"12x", 0}, Case{"4294967297", 1}, Case{"-5", -5}, Case{" 7 ", 7}, Case{"", 0},
                        Case{"2147483648", -2147483648}, Case{"99999999999999999999", 0}}) {
    EXPECT_EQ(GoogleHelp::Number(c.text), c.number) << c.text;
  }
  EXPECT_EQ(GoogleHelp::charAt("a你b", 1), "你");
  EXPECT_EQ(GoogleHelp::charCodeAt("a你b", 1), 0x4F60);
  EXPECT_EQ(GoogleHelp::charCodeAt("😀", 1), 0xDE00);  // UTF-16 units, as the page counts
  EXPECT_THROW(GoogleHelp::charAt("ab", 2), std::out_of_range);
}

class GoogleTransTest : public testsupport::TranslationTest {
 protected:
  GoogleTrans* Place() {
    auto* trans = Engine().CreateSceneObject("Trans")->AddComponent<GoogleTrans>();
    trans->pageUrl = peer.url();
    trans->requestBase = peer.url();
    return trans;
  }
  LogCapture log;
};

TEST_F(GoogleTransTest, ThePageRouteReadsTheSeedAndLogsTheTranslation) {
  Place();
  PumpUntil([&] { return log.ContainsSubstring(LogLevel::Info, "翻译:"); });
  EXPECT_TRUE(log.Contains(LogLevel::Info, "tkk=406398.2087938574"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "tk=916876.773874"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "原文:你好\n翻译:en:你好"));
  const auto targets = peer.targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], "/");
  EXPECT_TRUE(targets[1].starts_with("/translate_a/single?client=t&sl=zh-CN&tl=en&hl=zh-CN&dt=bd&")) << targets[1];
  EXPECT_TRUE(targets[1].ends_with("&kc=0&tk=916876.773874&q=%e4%bd%a0%e5%a5%bd")) << targets[1];
}

TEST_F(GoogleTransTest, APageWithoutSeedLogsTheErrorAndSendsNothingMore) {
  peer.SetReply("/", Reply{200, "<html>nothing</html>", "text/html"});
  Place();
  PumpUntil([&] { return log.ContainsSubstring(LogLevel::Error, "Routine stopped"); });
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error:no seed in the page"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "tkk="));
  EXPECT_EQ(peer.requests(), 1u);
}

TEST_F(GoogleTransTest, AFailedPageEndsSilently) {
  peer.SetReply("/", Reply{404, "gone", "text/plain"});
  Place();
  PumpUntil([&] { return peer.requests() == 1; });
  for (int i = 0; i < 20; ++i) Engine().Tick(0.02f);
  EXPECT_TRUE(log.Entries().empty());
}

class GoogleTransDemoTest : public testsupport::TranslationTest {
 protected:
  GoogleTransDemoTest() {
    auto* screen = Engine().CreateSceneObject("Screen");
    demo = screen->AddComponent<GoogleTransDemo>();
    demo->fromLanguage = screen->AddComponent<engine::Dropdown>();
    demo->toLanguage = Engine().CreateSceneObject("To", screen)->AddComponent<engine::Dropdown>();
    demo->btnTrans = screen->AddComponent<engine::Button>();
    demo->freeTrans = Engine().CreateSceneObject("Free", screen)->AddComponent<engine::Button>();
    demo->formInput = screen->AddComponent<engine::InputField>();
    demo->toInput = Engine().CreateSceneObject("Out", screen)->AddComponent<engine::InputField>();
    Engine().Tick(0.02f);
  }
  GoogleTransDemo* demo = nullptr;
  LogCapture log;
};

TEST_F(GoogleTransDemoTest, TheListsAreFilledAndAFreeClickFillsTheOutput) {
  ASSERT_EQ(demo->fromLanguage->options().size(), 5u);
  EXPECT_EQ(demo->fromLanguage->options()[0], "AnyLanaguage");
  EXPECT_EQ(demo->toLanguage->options()[0], "LocalLanguage");
  EXPECT_EQ(demo->toLanguage->options()[2], "French");

  demo->toLanguage->value = 0;  // the device's language: "English"
  demo->fromLanguage->value = 2;
  demo->formInput->text = "bonjour";
  demo->freeTrans->Click();
  PumpUntil([&] { return !demo->toInput->text.empty(); });
  EXPECT_EQ(demo->toInput->text, "en:bonjour");
  EXPECT_EQ(peer.targets().at(0), "/translate_a/single?client=gtx&sl=fr&tl=en&dt=t&q=bonjour");
}

TEST_F(GoogleTransDemoTest, KeyedClicksAndBadInputLog) {
  demo->toLanguage->value = 2;
  demo->formInput->text = "";
  demo->btnTrans->Click();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Please input something!"));

  demo->formInput->text = "hi";
  demo->btnTrans->Click();  // no key in this deployment
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "callback received is a null value"));

  GoogleTranslationSetting::SetApiKey("test-key");
  demo->btnTrans->Click();
  PumpUntil([&] { return !demo->toInput->text.empty(); });
  EXPECT_EQ(demo->toInput->text, "fr:hi");

  Engine().application().info().systemLanguage = "Klingon";
  demo->toLanguage->value = 0;
  demo->btnTrans->Click();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "target not found Klingon"));
  EXPECT_EQ(peer.requests(), 1u);
}

}  // namespace
