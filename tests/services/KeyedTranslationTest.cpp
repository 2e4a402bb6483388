#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/BuildEndpoints.h"
#include "platform/engine/core/Log.h"
#include "tests/services/TranslationFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Lingwell::GoogleTranslationHelper;
using translatepeer::Reply;

constexpr const char* kKey = "K+ey/1";
constexpr const char* kKeyError = "Google Translation API Key is null, Please fill it in GoogleTranslationSetting.cs";

class KeyedTranslationTest : public testsupport::TranslationTest {
 protected:
  struct ListAnswer {
    int64_t index;
    std::optional<std::vector<std::string>> texts;
  };
  GoogleTranslationHelper::ListCallback RecordList() {
    return [this](int64_t index, std::optional<std::vector<std::string>> texts) {
      lists.push_back({index, std::move(texts)});
    };
  }
  // No log line holds the key, escaped or not.
  void ExpectKeyNeverLogged() {
    for (const auto& entry : log.Entries()) {
      EXPECT_EQ(entry.text.find("K+ey"), std::string::npos) << entry.text;
      EXPECT_EQ(entry.text.find("K%2bey"), std::string::npos) << entry.text;
    }
  }

  LogCapture log;
  std::vector<ListAnswer> lists;
};

TEST_F(KeyedTranslationTest, TheChecksComeInOrderAndAnswerNoneWithoutARequest) {
  struct Case {
    const char* name;
    std::string target;
    std::vector<std::string> source;
    LogLevel level;
    std::string line;
  };
  const std::vector<Case> cases{
      {"unknown target", "xx", {"hi"}, LogLevel::Warning, "[Lingwell] target not found xx"},
      {"empty target", "", {"hi"}, LogLevel::Warning, "[Lingwell] target not found "},
      {"no source", "en", {}, LogLevel::Warning, "[Lingwell] source should not be null!"},
      {"no key", "en", {"hi"}, LogLevel::Error, kKeyError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    lists.clear();
    GoogleTranslationHelper::Trans(1, std::nullopt, c.target, c.source, RecordList());
    ASSERT_EQ(lists.size(), 1u);  // inside the call
    EXPECT_EQ(lists[0].texts, std::nullopt);
    EXPECT_TRUE(log.Contains(c.level, c.line));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u);
  }
  EXPECT_EQ(peer.requests(), 0u);
}

TEST_F(KeyedTranslationTest, SeveralTextsGoInOrderWithTheInjectedKeyAndAreNotCached) {
  GoogleTranslationSetting::SetApiKey(kKey);
  GoogleTranslationHelper::Trans(1, std::string("fr"), "en", std::vector<std::string>{"a", "b c", "d"}, RecordList());
  PumpUntil([&] { return !lists.empty(); });
  EXPECT_EQ(peer.targets(),
            std::vector<std::string>{"/language/translate/v2?key=K%2bey%2f1&target=en&source=fr&q=a&q=b+c&q=d"});
  EXPECT_EQ(lists[0].texts, (std::vector<std::string>{"en:a", "en:b c", "en:d"}));
  EXPECT_EQ(GoogleTranslationHelper::CacheSize(), 0u);
  ExpectKeyNeverLogged();
}

TEST_F(KeyedTranslationTest, OneTextIsCachedAndAnUnknownSourceIsLeftOut) {
  GoogleTranslationSetting::SetApiKey(kKey);
  GoogleTranslationHelper::Trans(2, std::string("xx"), "de", "hi", RecordList());
  PumpUntil([&] { return !lists.empty(); });
  EXPECT_EQ(peer.targets(), std::vector<std::string>{"/language/translate/v2?key=K%2bey%2f1&target=de&q=hi"});
  GoogleTranslationHelper::Trans(3, "de", "hi", RecordList());
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1].texts, std::vector<std::string>{"de:hi"});
  EXPECT_EQ(peer.requests(), 1u);
}

TEST_F(KeyedTranslationTest, BadRepliesAndErrorsAnswerNoneAndNeverLogTheKey) {
  GoogleTranslationSetting::SetApiKey(kKey);
  struct Case {
    const char* name;
    Reply reply;
    std::string warning;  // "" when none is logged
  };
  const std::vector<Case> cases{
      {"no data", Reply{200, R"({"error":1})"}, ""},
      {"data without translations", Reply{200, R"({"data":{}})"}, ""},
      {"not JSON", Reply{200, "nope", "text/plain"}, ""},
      {"error status echoing the key", Reply{403, "bad key K+ey/1 in key=K%2bey%2f1", "text/plain"},
       "Error happen when use google translate HTTP/1.1 403 Forbidden, total response is bad key *** in key=***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    lists.clear();
    peer.SetReply("/language/translate/v2", c.reply);
    GoogleTranslationHelper::Trans(4, "en", "hi", RecordList());
    PumpUntil([&] { return !lists.empty(); });
    EXPECT_EQ(lists[0].texts, std::nullopt);
    if (!c.warning.empty()) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    }
    ExpectKeyNeverLogged();
  }
}

TEST_F(KeyedTranslationTest, ASilentServerTimesOutWithTheWarning) {
  GoogleTranslationSetting::SetApiKey(kKey);
  peer.SetReply("/language/translate/v2", Reply{200, "{}", "application/json", true});
  GoogleTranslationHelper::Trans(5, "en", "hi", RecordList());
  PumpUntil([&] { return peer.requests() == 1; });
  Engine().Tick(5.5f);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].texts, std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Lingwell] request google trans time out!"));
  EXPECT_EQ(engine::WebRequestSystem::Get().running(), 0u);
  peer.Release();
  ExpectKeyNeverLogged();
}

TEST_F(KeyedTranslationTest, TheTableComesFromTheBuiltInAssetAndALoadErrorAnswersNone) {
  testsupport::TempDir dir;
  engine::ApplicationInfo info;
  info.dataPath = dir.str();
  MakeEngine(info);
  GoogleTranslationSetting::SetApiKey(kKey);

  Lingwell::GoogleLanguageMap::ResetForTests();
  dir.Write("Resources/GoogleLanguageMap.txt", "English,en\nbroken\nFrench,fr\n");
  GoogleTranslationHelper::Trans(6, "en", "hi", RecordList());
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].texts, std::nullopt);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "GoogleLanguageMap: line 2"));
  EXPECT_EQ(peer.requests(), 0u);
  // The rows before the bad one stay, and the table is not read again.
  EXPECT_EQ(Lingwell::GoogleLanguageMap::GetMap().size(), 1u);
}

}  // namespace

namespace {

TEST(TranslationSettings, TheKeyComesFromTheDeploymentsEnvironment) {
  GoogleTranslationSetting::Reset();
  unsetenv(GoogleTranslationSetting::kApiKeyVariable);
  EXPECT_EQ(GoogleTranslationSetting::API_KEY(), "");
  GoogleTranslationSetting::Reset();
  setenv(GoogleTranslationSetting::kApiKeyVariable, "from-env", 1);
  EXPECT_EQ(GoogleTranslationSetting::API_KEY(), "from-env");
  unsetenv(GoogleTranslationSetting::kApiKeyVariable);
  GoogleTranslationSetting::Reset();
  EXPECT_EQ(GoogleTranslationSetting::PublicUrl(), Tessaro::kBuildTranslateUrl);
}

}  // namespace
