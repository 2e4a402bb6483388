#include "services/translation/GoogleTranslationHelper.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "services/translation/GoogleLanguageMap.h"
#include "services/translation/GoogleTranslationSetting.h"

namespace Lingwell {
namespace {

// Insertion-ordered, so the entry the limit drops is the oldest.
struct Cache {
  std::list<std::pair<std::string, std::string>> entries;
  std::unordered_map<std::string, std::list<std::pair<std::string, std::string>>::iterator> byKey;
};

struct State {
  engine::Ref<GoogleTranslationHelper> instance;
  Cache cache;
  std::optional<std::string> url;
};

State& Static() {
  static State state;
  return state;
}

std::string CacheKey(std::string_view target, std::string_view text) {
  return std::string(target) + "_" + std::string(text);
}

std::optional<std::string> CacheHit(const std::string& key) {
  if (!GoogleTranslationSetting::ENABLE_CACHE) return std::nullopt;
  const auto& byKey = Static().cache.byKey;
  auto it = byKey.find(key);
  if (it == byKey.end() || it->second->second.empty()) return std::nullopt;
  return it->second->second;
}

enum class Outcome { Done, TimedOut, TooLarge };

// Waits for a sent request within the time and size limits; a request past either
// is aborted, so it leaves the transfer layer at once.
struct RequestWatch {
  std::shared_ptr<engine::WebRequest> request;
  double started = 0;
  Outcome outcome = Outcome::Done;

  explicit RequestWatch(std::string url) : request(engine::WebRequest::Get(std::move(url))) {
    started = engine::Engine::Get().time().unscaledTime;
    request->Send();
  }
  engine::RoutineWait Wait() {
    return engine::Until([this] {
      if (request->isDone()) return true;
      if (request->downloadedBytes() > GoogleTranslationHelper::kMaxReplyBytes) {
        outcome = Outcome::TooLarge;
      } else if (engine::Engine::Get().time().unscaledTime - started >= GoogleTranslationHelper::kTimeoutSeconds) {
        outcome = Outcome::TimedOut;
      } else {
        return false;
      }
      request->Abort();
      return true;
    });
  }
  bool failed() const { return request->isNetworkError() || request->isHttpError(); }
  bool tooLarge() const { return outcome == Outcome::TooLarge || request->downloadedBytes() > GoogleTranslationHelper::kMaxReplyBytes; }
};

// The free route's reply: the sentences at root[0][i][0], joined.
std::optional<std::string> ReadArrayReply(std::string_view body) {
  const auto root = nlohmann::json::parse(body, nullptr, false);
  if (root.is_discarded() || !root.is_array() || root.empty() || !root[0].is_array()) return std::nullopt;
  std::string text;
  for (const auto& sentence : root[0]) {
    if (sentence.is_array() && !sentence.empty() && sentence[0].is_string()) text += sentence[0].get<std::string>();
  }
  if (text.empty()) return std::nullopt;
  return text;
}

// The keyed route's reply: data.translations[].translatedText.
std::optional<std::vector<std::string>> ReadKeyedReply(std::string_view body) {
  const auto root = nlohmann::json::parse(body, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("data")) return std::nullopt;
  const auto& data = root["data"];
  if (!data.is_object() || !data.contains("translations") || !data["translations"].is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& item : data["translations"]) {
    if (!item.is_object() || !item.contains("translatedText") || !item["translatedText"].is_string())
      return std::nullopt;
    texts.push_back(item["translatedText"].get<std::string>());
  }
  return texts;
}

// The key must never reach a log, whatever the server sends back.
std::string Redacted(std::string text, const std::string& key) {
  for (const std::string& form : {key, GoogleTranslationHelper::EscapeURL(key)}) {
    if (form.empty()) continue;
    for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 3))
      text.replace(at, form.size(), "***");
  }
  return text;
}

}  // namespace

void GoogleTranslationHelper::SetURL(std::optional<std::string> value) { Static().url = std::move(value); }
const std::optional<std::string>& GoogleTranslationHelper::url() { return Static().url; }

GoogleTranslationHelper& GoogleTranslationHelper::CheckInited() {
  auto& instance = Static().instance;
  if (!instance) {
    auto& engine = engine::Engine::Get();
    auto* runner = engine.CreateSceneObject("GoogleTranslationHelper");
    engine.DontDestroyOnLoad(runner);
    instance = runner->AddComponent<GoogleTranslationHelper>();
  }
  return *instance;
}

std::string GoogleTranslationHelper::EscapeURL(std::string_view text) {
  constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == ' ') {
      out += '+';
    } else if (byte < 32 || byte > 126 || kReserved.find(ch) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void GoogleTranslationHelper::FreeTrans(int64_t index, std::string_view target, std::string_view source,
                                        TextCallback callback) {
  FreeTrans(index, std::nullopt, target, source, std::move(callback));
}

void GoogleTranslationHelper::FreeTrans(int64_t index, std::optional<std::string> sourceLanguage,
                                        std::string_view target, std::string_view source, TextCallback callback) {
  if (!callback) callback = [](int64_t, std::optional<std::string>) {};
  auto& runner = CheckInited();
  std::string language = sourceLanguage && !sourceLanguage->empty() ? *sourceLanguage : std::string("auto");
  runner.StartRoutine(
      runner.FreeRoutine(index, std::move(language), std::string(target), std::string(source), std::move(callback)));
}

engine::Routine GoogleTranslationHelper::FreeRoutine(int64_t index, std::string sourceLanguage, std::string target,
                                                      std::string source, TextCallback callback) {
  const std::string key = CacheKey(target, source);
  if (auto hit = CacheHit(key)) {
    callback(index, std::move(hit));
    co_return;
  }
  const auto& base = Static().url;
  const std::string query = "?client=gtx&sl=" + EscapeURL(sourceLanguage) + "&tl=" + EscapeURL(target) +
                            "&dt=t&q=" + EscapeURL(source);
  const std::string url = base && base->size() >= 2 ? *base + "/sdk/translate" + query
                                                    : GoogleTranslationSetting::PublicUrl() + "/translate_a/single" + query;
  RequestWatch watch(url);
  co_await watch.Wait();
  if (watch.outcome != Outcome::Done || watch.failed() || watch.tooLarge()) {
    callback(index, std::nullopt);
    co_return;
  }
  auto text = ReadArrayReply(watch.request->text());
  if (text) DoCache(key, *text);
  callback(index, std::move(text));
}

void GoogleTranslationHelper::Trans(int64_t index, std::string_view target, std::string_view source,
                                    ListCallback callback) {
  Trans(index, std::nullopt, target, source, std::move(callback));
}

void GoogleTranslationHelper::Trans(int64_t index, std::optional<std::string> sourceLanguage, std::string_view target,
                                    std::string_view source, ListCallback callback) {
  std::vector<std::string> sources;
  if (!source.empty()) sources.emplace_back(source);
  Trans(index, std::move(sourceLanguage), target, std::move(sources), std::move(callback));
}

void GoogleTranslationHelper::Trans(int64_t index, std::optional<std::string> sourceLanguage, std::string_view target,
                                    std::vector<std::string> source, ListCallback callback) {
  CheckInited().Translate(index, std::move(sourceLanguage), std::string(target), std::move(source), std::move(callback));
}

void GoogleTranslationHelper::Translate(int64_t index, std::optional<std::string> sourceLanguage, std::string target,
                                        std::vector<std::string> source, ListCallback callback) {
  if (!callback) callback = [](int64_t, std::optional<std::vector<std::string>>) {};
  StartRoutine(ProcessTrans(index, std::move(sourceLanguage), std::move(target), std::move(source), std::move(callback)));
}

engine::Routine GoogleTranslationHelper::ProcessTrans(int64_t index, std::optional<std::string> sourceLanguage,
                                                       std::string target, std::vector<std::string> source,
                                                       ListCallback callback) {
  bool knownTarget = false, knownSource = false;
  try {
    knownTarget = !target.empty() && GoogleLanguageMap::HasCode(target);
    knownSource = sourceLanguage && !sourceLanguage->empty() && GoogleLanguageMap::HasCode(*sourceLanguage);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    callback(index, std::nullopt);
    co_return;
  }
  if (!knownTarget) {
    engine::Log::Warning("[Lingwell] target not found " + target);
    callback(index, std::nullopt);
    co_return;
  }
  if (source.empty()) {
    engine::Log::Warning("[Lingwell] source should not be null!");
    callback(index, std::nullopt);
    co_return;
  }
  const std::string& apiKey = GoogleTranslationSetting::API_KEY();
  if (apiKey.empty()) {
    engine::Log::Error("Google Translation API Key is null, Please fill it in GoogleTranslationSetting.cs");
    callback(index, std::nullopt);
    co_return;
  }
  if (source.size() == 1) {
    if (auto hit = CacheHit(CacheKey(target, source[0]))) {
      callback(index, std::vector<std::string>{std::move(*hit)});
      co_return;
    }
  }
  std::string url = GoogleTranslationSetting::ApiUrl() + "/language/translate/v2?key=" + EscapeURL(apiKey) +
                    "&target=" + EscapeURL(target);
  if (knownSource) url += "&source=" + EscapeURL(*sourceLanguage);
  for (const auto& text : source) url += "&q=" + EscapeURL(text);

  RequestWatch watch(std::move(url));  // the URL carries the key: it is never logged
  co_await watch.Wait();
  if (watch.outcome == Outcome::TimedOut) {
    engine::Log::Warning("[Lingwell] request google trans time out!");
    callback(index, std::nullopt);
    co_return;
  }
  if (watch.failed() || watch.tooLarge()) {
    const std::string error = watch.tooLarge() ? "reply larger than 1 MiB" : watch.request->error();
    const std::string body = watch.tooLarge() ? std::string() : std::string(watch.request->text());
    engine::Log::Warning(Redacted("Error happen when use google translate " + error + ", total response is " + body, apiKey));
    callback(index, std::nullopt);
    co_return;
  }
  auto texts = ReadKeyedReply(watch.request->text());
  if (texts && source.size() == 1 && !texts->empty()) DoCache(CacheKey(target, source[0]), texts->front());
  callback(index, std::move(texts));
}

void GoogleTranslationHelper::DoCache(const std::string& key, const std::string& value) {
  if (!GoogleTranslationSetting::ENABLE_CACHE || value.empty()) return;
  try {
    auto& cache = Static().cache;
    if (cache.byKey.contains(key)) return;
    cache.entries.emplace_back(key, value);
    cache.byKey.emplace(key, std::prev(cache.entries.end()));
    if (cache.entries.size() > GoogleTranslationSetting::CACHE_MAX_LENGTH) {
      cache.byKey.erase(cache.entries.front().first);
      cache.entries.pop_front();
    }
  } catch (...) {
    // A failed store only costs a later request.
  }
}

std::optional<std::string> GoogleTranslationHelper::Cached(std::string_view target, std::string_view text) {
  return CacheHit(CacheKey(target, text));
}

size_t GoogleTranslationHelper::CacheSize() { return Static().cache.entries.size(); }

void GoogleTranslationHelper::ResetForTests() { Static() = State{}; }

}  // namespace Lingwell
