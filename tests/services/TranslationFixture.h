#pragma once
// The translation client against the loopback translation peer: a fresh engine and
// facade, the client's routes pointed at the peer, a small language table, and a
// frame pump bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/web/WebRequestSystem.h"
#include "services/translation/GoogleLanguageMap.h"
#include "services/translation/GoogleTranslationHelper.h"
#include "services/translation/GoogleTranslationSetting.h"
#include "tests/framework/HostFixture.h"
#include "tools/translatepeer/TranslationPeer.h"

namespace testsupport {

inline constexpr const char* kLanguageRows = "English,en\nFrench,fr\nGerman,de\nChinese Simplified,zh-CN\n";

class TranslationTest : public HostTest {
 protected:
  TranslationTest() {
    Reset();
    GoogleTranslationSetting::SetPublicUrl(peer.url());
    GoogleTranslationSetting::SetApiUrl(peer.url());
    GoogleTranslationSetting::SetApiKey("");
    Lingwell::GoogleLanguageMap::LoadForTests(kLanguageRows);
  }
  ~TranslationTest() override {
    engine.reset();
    Reset();
  }
  static void Reset() {
    Lingwell::GoogleTranslationHelper::ResetForTests();
    Lingwell::GoogleLanguageMap::ResetForTests();
    GoogleTranslationSetting::Reset();
  }

  // Runs frames of dt seconds until done() holds; fails after 10 s of real time.
  void PumpUntil(const std::function<bool()>& done, float dt = 0.02f) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting";
      Engine().Tick(dt);
      engine::WebRequestSystem::Get().Wait(2);
    }
  }

  struct Answer {
    int64_t index = 0;
    std::optional<std::string> text;
  };
  // A free-route callback that records its answers.
  Lingwell::GoogleTranslationHelper::TextCallback Record() {
    return [this](int64_t index, std::optional<std::string> text) { answers.push_back({index, std::move(text)}); };
  }

  translatepeer::TranslationPeer peer;
  std::vector<Answer> answers;
};

}  // namespace testsupport
