#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Log.h"
#include "tests/services/TranslationFixture.h"

namespace {

using Lingwell::GoogleLanguageMap;
using Lingwell::GoogleTranslationHelper;
using translatepeer::Reply;
using translatepeer::TranslationPeer;

class FreeTransTest : public testsupport::TranslationTest {};

TEST(TranslationEscape, ReservedBytesAreEncodedInLowerCaseHex) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  for (const Case& c : {Case{"Hi there?/你", "Hi+there%3f%2f%e4%bd%a0"}, Case{"a b&c=d", "a+b%26c%3dd"},
                        Case{"~*()-_.", "~*()-_."}, Case{"50% + 1", "50%25+%2b+1"}, Case{"\t\x7f", "%09%7f"},
                        Case{"@;:<>\"'\\!#$,{}|^[]`", "%40%3b%3a%3c%3e%22%27%5c%21%23%24%2c%7b%7d%7c%5e%5b%5d%60"}}) {
    EXPECT_EQ(GoogleTranslationHelper::EscapeURL(c.text), c.escaped) << c.text;
  }
}

TEST_F(FreeTransTest, TheProxyRouteSendsTheExactQueryAndCachesTheReply) {
  GoogleTranslationHelper::SetURL(peer.url());
  GoogleTranslationHelper::FreeTrans(5, "", "en", "Hi there?/你", Record());
  PumpUntil([&] { return !answers.empty(); });
  ASSERT_EQ(peer.targets(), std::vector<std::string>{"/sdk/translate?client=gtx&sl=auto&tl=en&dt=t&q=Hi+there%3f%2f%e4%bd%a0"});
  EXPECT_EQ(answers[0].index, 5);
  EXPECT_EQ(answers[0].text, TranslationPeer::FreeTranslation("en", "Hi there?/你"));

  // The same text and target: answered inside the call, without a request.
  GoogleTranslationHelper::FreeTrans(6, "en", "Hi there?/你", Record());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].index, 6);
  EXPECT_EQ(answers[1].text, answers[0].text);
  EXPECT_EQ(peer.requests(), 1u);

  // Another target is another entry.
  GoogleTranslationHelper::FreeTrans(7, "fr", "Hi there?/你", Record());
  PumpUntil([&] { return answers.size() == 3; });
  EXPECT_EQ(peer.requests(), 2u);
  EXPECT_EQ(GoogleTranslationHelper::CacheSize(), 2u);
}

TEST_F(FreeTransTest, LanguageCodesAreEscapedAndAShortBaseTakesThePublicRoute) {
  GoogleTranslationHelper::SetURL("x");  // one character: not a base
  GoogleTranslationHelper::FreeTrans(1, std::string("fr&tl=xx"), "en#", "a", Record());
  PumpUntil([&] { return !answers.empty(); });
  EXPECT_EQ(peer.targets(), std::vector<std::string>{"/translate_a/single?client=gtx&sl=fr%26tl%3dxx&tl=en%23&dt=t&q=a"});
}

TEST_F(FreeTransTest, EverySentenceOfTheReplyIsJoined) {
  GoogleTranslationHelper::SetURL(peer.url());
  peer.SetReply("/sdk/translate", Reply{200, R"([[["Bonjour. ","Hello. ",null],["Ça va ?","How are you?",null]],null,"en"])"});
  GoogleTranslationHelper::FreeTrans(1, "fr", "Hello. How are you?", Record());
  PumpUntil([&] { return !answers.empty(); });
  EXPECT_EQ(answers[0].text, "Bonjour. Ça va ?");
}

// Every failure answers none, and none is never cached: the next call asks again.
TEST_F(FreeTransTest, FailuresAnswerNoneAndAreNotCached) {
  GoogleTranslationHelper::SetURL(peer.url());
  struct Case {
    const char* name;
    Reply reply;
  };
  const std::vector<Case> cases{
      {"empty root", Reply{200, "[]"}},
      {"empty translation", Reply{200, R"([[["","hi",null]]])"}},
      {"not JSON", Reply{200, "<html>busy</html>", "text/html"}},
      {"object root", Reply{200, R"({"a":1})"}},
      {"server error", Reply{500, "oops"}},
      {"over 1 MiB", Reply{200, "[[[\"" + std::string(GoogleTranslationHelper::kMaxReplyBytes + 10, 'x') + "\"]]]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    const size_t before = peer.requests();
    peer.SetReply("/sdk/translate", c.reply);
    GoogleTranslationHelper::FreeTrans(3, "en", "hi", Record());
    PumpUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers[0].index, 3);
    EXPECT_EQ(answers[0].text, std::nullopt);
    EXPECT_EQ(GoogleTranslationHelper::Cached("en", "hi"), std::nullopt);
    EXPECT_EQ(peer.requests(), before + 1);
  }
  // A later good reply is cached.
  peer.ClearReply("/sdk/translate");
  answers.clear();
  GoogleTranslationHelper::FreeTrans(3, "en", "hi", Record());
  PumpUntil([&] { return !answers.empty(); });
  EXPECT_EQ(GoogleTranslationHelper::Cached("en", "hi"), "en:hi");
}

TEST_F(FreeTransTest, AClosedPortAnswersNone) {
  const std::string url = peer.url();
  peer.Stop();
  GoogleTranslationHelper::SetURL(url);
  GoogleTranslationHelper::FreeTrans(9, "en", "hi", Record());
  PumpUntil([&] { return !answers.empty(); });
  EXPECT_EQ(answers[0].text, std::nullopt);
}

TEST_F(FreeTransTest, ASilentServerTimesOutAfterFiveSecondsAndLeavesTheTransferLayer) {
  GoogleTranslationHelper::SetURL(peer.url());
  peer.SetReply("/sdk/translate", Reply{200, "[]", "application/json", true});
  GoogleTranslationHelper::FreeTrans(4, "en", "hi", Record());
  PumpUntil([&] { return peer.requests() == 1; });
  Engine().Tick(4.0f);
  EXPECT_TRUE(answers.empty());
  Engine().Tick(1.1f);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, std::nullopt);
  EXPECT_EQ(engine::WebRequestSystem::Get().running(), 0u);
  peer.Release();
}

TEST_F(FreeTransTest, ThePendingRequestSurvivesASceneLoad) {
  GoogleTranslationHelper::SetURL(peer.url());
  peer.SetReply("/sdk/translate", Reply{200, TranslationPeer::ArrayReply("salut", "hi"), "application/json", true});
  GoogleTranslationHelper::FreeTrans(2, "fr", "hi", Record());
  PumpUntil([&] { return peer.requests() == 1; });
  Engine().LoadScene([](engine::Engine&) {});
  Engine().Tick(0.02f);
  peer.Release();
  PumpUntil([&] { return !answers.empty(); });
  EXPECT_EQ(answers[0].text, "salut");
}

TEST_F(FreeTransTest, TheCacheKeepsItsLimitByDroppingTheOldestEntry) {
  GoogleTranslationHelper::SetURL(peer.url());
  for (size_t i = 0; i <= 300; ++i) {  // one at a time: the peer is small
    GoogleTranslationHelper::FreeTrans(static_cast<int64_t>(i), "en", "t" + std::to_string(i), Record());
    PumpUntil([&] { return answers.size() == i + 1; });
  }
  EXPECT_EQ(GoogleTranslationHelper::CacheSize(), 300u);
  EXPECT_EQ(GoogleTranslationHelper::Cached("en", "t0"), std::nullopt);
  EXPECT_EQ(GoogleTranslationHelper::Cached("en", "t300"), "en:t300");
}

// --- The language table --------------------------------------------------------

TEST(GoogleLanguageMapTest, ExactThenApproximateLookUps) {
  GoogleLanguageMap::ResetForTests();
  EXPECT_EQ(GoogleLanguageMap::Get("Alpha Beta"), std::nullopt);  // before the table: none
  GoogleLanguageMap::LoadForTests("Alpha Beta,ab\n");
  struct Case {
    const char* key;
    std::optional<std::string> code;
  };
  for (const Case& c : {Case{"Alpha Beta", "ab"}, Case{"Beta", "ab"}, Case{"Alpha Beta Gamma", "ab"},
                        Case{"Beta Delta", "ab"}, Case{"Gamma", std::nullopt}, Case{"", "ab"}}) {
    EXPECT_EQ(GoogleLanguageMap::Get(c.key), c.code) << c.key;
  }
  GoogleLanguageMap::ResetForTests();
}

TEST(GoogleLanguageMapTest, RowsKeepTheirOrderAndAnEmptyCodeEndsAContainmentMatch) {
  GoogleLanguageMap::LoadForTests(" Chinese Simplified , zh-CN \r\nChinese Traditional,zh-TW,extra\n\nNone,\n");
  ASSERT_EQ(GoogleLanguageMap::GetMap().size(), 3u);
  EXPECT_EQ(GoogleLanguageMap::GetMap()[0].first, "Chinese Simplified");
  EXPECT_EQ(GoogleLanguageMap::Get("Chinese Simplified"), "zh-CN");
  EXPECT_EQ(GoogleLanguageMap::Get("Chinese Traditional"), "zh-TW");
  EXPECT_EQ(GoogleLanguageMap::Get("ChineseTraditional"), "zh-CN");  // the first word match, in file order
  EXPECT_EQ(GoogleLanguageMap::Get("No"), std::nullopt);             // "None" contains it, and its code is empty
  GoogleLanguageMap::ResetForTests();
}

TEST(GoogleLanguageMapTest, ABadRowEndsTheLoadAndKeepsTheRowsBeforeIt) {
  for (const char* text : {"English,en\nEnglish,en2\nFrench,fr\n", "English,en\nno comma\nFrench,fr\n"}) {
    GoogleLanguageMap::ResetForTests();
    EXPECT_THROW(GoogleLanguageMap::LoadForTests(text), std::runtime_error) << text;
    ASSERT_EQ(GoogleLanguageMap::GetMap().size(), 1u) << text;  // not loaded again
    EXPECT_EQ(GoogleLanguageMap::Get("English"), "en");
  }
  GoogleLanguageMap::ResetForTests();
}

}  // namespace
