#pragma once
// The translation client: the free route (the public service, or the account back
// end acting as its proxy) and the keyed API route, with an in-memory cache of
// translations. Requests run as routines on a hidden runner object
// "GoogleTranslationHelper", created on first use and kept across scene loads, so a
// scene load never drops a pending request.
//
// Every request answers its callback exactly once: with the text (or texts), or with
// none on any failure (network error, error status, time-out after 5 s of real
// time, a reply over 1 MiB, a reply that is not JSON or not of the expected shape,
// no text in it). A cache hit answers inside the call. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/web/WebRequest.h"

namespace Lingwell {

class GoogleTranslationHelper : public engine::Component {
 public:
  using TextCallback = std::function<void(int64_t index, std::optional<std::string> text)>;
  using ListCallback = std::function<void(int64_t index, std::optional<std::vector<std::string>> texts)>;

  static constexpr double kTimeoutSeconds = 5.0;
  static constexpr size_t kMaxReplyBytes = 1 << 20;

  std::string_view className() const override { return "Lingwell.GoogleTranslationHelper"; }

  // The proxy route's base; the free route uses it when it has 2 characters or more.
  static void SetURL(std::optional<std::string> value);
  static const std::optional<std::string>& url();

  // Free route: translates source into the language code target; an empty or absent
  // sourceLanguage asks for detection. The reply joins the translated sentences.
  static void FreeTrans(int64_t index, std::string_view target, std::string_view source, TextCallback callback);
  static void FreeTrans(int64_t index, std::optional<std::string> sourceLanguage, std::string_view target,
                        std::string_view source, TextCallback callback);

  // Keyed route: target must be a code of the language map; texts are answered in
  // their order. Needs the deployment's API key (GoogleTranslationSetting).
  static void Trans(int64_t index, std::string_view target, std::string_view source, ListCallback callback);
  static void Trans(int64_t index, std::optional<std::string> sourceLanguage, std::string_view target,
                    std::string_view source, ListCallback callback);
  static void Trans(int64_t index, std::optional<std::string> sourceLanguage, std::string_view target,
                    std::vector<std::string> source, ListCallback callback);
  // The keyed routine started on this runner.
  void Translate(int64_t index, std::optional<std::string> sourceLanguage, std::string target,
                 std::vector<std::string> source, ListCallback callback);

  // Percent-encodes UTF-8 text for a query: bytes outside 32..126 and the reserved
  // characters become %xx (lower-case hex), a space becomes '+'.
  static std::string EscapeURL(std::string_view text);

  // The cache: target code + "_" + text. Empty translations are never stored.
  static std::optional<std::string> Cached(std::string_view target, std::string_view text);
  static size_t CacheSize();

  // Tests: no runner, no cache, no proxy base.
  static void ResetForTests();

 private:
  static GoogleTranslationHelper& CheckInited();
  static void DoCache(const std::string& key, const std::string& value);
  engine::Routine FreeRoutine(int64_t index, std::string sourceLanguage, std::string target, std::string source,
                              TextCallback callback);
  engine::Routine ProcessTrans(int64_t index, std::optional<std::string> sourceLanguage, std::string target,
                               std::vector<std::string> source, ListCallback callback);
};

}  // namespace Lingwell
