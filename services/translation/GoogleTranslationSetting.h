#pragma once
// The translation client's settings. The service addresses are build settings
// (config/endpoints.ini); the keyed API's key is a deployment setting, read from the
// environment variable TESSARO_TRANSLATION_API_KEY when first asked for, and never
// part of the program. An unset or empty variable leaves the keyed route off.

#include <cstddef>
#include <string>

class GoogleTranslationSetting {
 public:
  static constexpr const char* kApiKeyVariable = "TESSARO_TRANSLATION_API_KEY";
  static constexpr bool ENABLE_CACHE = true;
  static constexpr size_t CACHE_MAX_LENGTH = 300;

  static const std::string& API_KEY();
  // Public route base ("https://host"), keyed API base, and the web page's host.
  static const std::string& PublicUrl();
  static const std::string& ApiUrl();
  static const std::string& PageHost();

  // Tests and the demo point the routes at a loopback peer and inject a key.
  static void SetApiKey(std::string key);
  static void SetPublicUrl(std::string url);
  static void SetApiUrl(std::string url);
  static void SetPageHost(std::string host);
  // Back to the build's addresses and the environment's key.
  static void Reset();
};
