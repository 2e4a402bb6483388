#include "services/translation/GoogleTranslationSetting.h"

#include <cstdlib>
#include <optional>

#include "core/BuildEndpoints.h"

namespace {

struct Settings {
  std::optional<std::string> apiKey;  // read from the environment on first use
  std::string publicUrl{Tessaro::kBuildTranslateUrl};
  std::string apiUrl{Tessaro::kBuildTranslateApiUrl};
  std::string pageHost{Tessaro::kBuildTranslatePageHost};
};

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

const std::string& GoogleTranslationSetting::API_KEY() {
  auto& key = Current().apiKey;
  if (!key) {
    const char* value = std::getenv(kApiKeyVariable);
    key = value ? std::string(value) : std::string();
  }
  return *key;
}

const std::string& GoogleTranslationSetting::PublicUrl() { return Current().publicUrl; }
const std::string& GoogleTranslationSetting::ApiUrl() { return Current().apiUrl; }
const std::string& GoogleTranslationSetting::PageHost() { return Current().pageHost; }

void GoogleTranslationSetting::SetApiKey(std::string key) { Current().apiKey = std::move(key); }
void GoogleTranslationSetting::SetPublicUrl(std::string url) { Current().publicUrl = std::move(url); }
void GoogleTranslationSetting::SetApiUrl(std::string url) { Current().apiUrl = std::move(url); }
void GoogleTranslationSetting::SetPageHost(std::string host) { Current().pageHost = std::move(host); }
void GoogleTranslationSetting::Reset() { Current() = Settings{}; }
