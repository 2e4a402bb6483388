#include "services/translation/GoogleTranslationManager.h"

#include <utility>

#include "core/AppConst.h"
#include "platform/engine/core/Object.h"
#include "services/translation/GoogleTranslationHelper.h"

namespace {

void Answer(GoogleTranslationManager::GoogleTranslationRequest& request, int64_t index, const std::string& text) {
  const bool ok = !text.empty();
  if (request.loadClass) {
    request.loadClass(ok, index, ok ? text : std::string());
  } else if (request.luaFunc) {
    lua::Function func = std::move(request.luaFunc);
    func.Call(ok, std::to_string(index), ok ? text : std::string());
  }
}

}  // namespace

void GoogleTranslationManager::TranslateText(int64_t index, std::string_view translateContent,
                                             std::string_view fromLanguage, std::string_view toLanguage,
                                             lua::Function func) {
  Lingwell::GoogleTranslationHelper::SetURL(Tessaro::AppConst::AccountBackServer());
  TranslateByGoogle2(index, translateContent, fromLanguage, toLanguage, nullptr, std::move(func));
}

void GoogleTranslationManager::TranslateText(int64_t index, std::string_view translateContent,
                                             std::string_view fromLanguage, std::string_view toLanguage,
                                             LoadCallback iLoad) {
  Lingwell::GoogleTranslationHelper::SetURL(Tessaro::AppConst::AccountBackServer());
  TranslateByGoogle2(index, translateContent, fromLanguage, toLanguage, std::move(iLoad), {});
}

void GoogleTranslationManager::TranslateTextByURL(int64_t index, std::string_view translateContent,
                                                  std::string_view fromLanguage, std::string_view toLanguage,
                                                  std::string_view /*url*/, lua::Function func) {
  TranslateByGoogle2(index, translateContent, fromLanguage, toLanguage, nullptr, std::move(func));
}

void GoogleTranslationManager::TranslateTextByURL(int64_t index, std::string_view translateContent,
                                                  std::string_view fromLanguage, std::string_view toLanguage,
                                                  std::string_view /*url*/, LoadCallback iLoad) {
  TranslateByGoogle2(index, translateContent, fromLanguage, toLanguage, std::move(iLoad), {});
}

void GoogleTranslationManager::SetTranslateURL(std::string_view url) {
  Lingwell::GoogleTranslationHelper::SetURL(std::string(url));
}

void GoogleTranslationManager::TranslateByGoogle2(int64_t index, std::string_view translateContent,
                                                  std::string_view fromLanguage, std::string_view toLanguage,
                                                  LoadCallback load, lua::Function func) {
  if (m_translationRequests.contains(index)) {
    // The earlier request keeps the index; this caller hears at once that it was not sent.
    GoogleTranslationRequest refused{std::move(func), std::move(load)};
    Answer(refused, index, {});
    return;
  }
  m_translationRequests.emplace(index, GoogleTranslationRequest{std::move(func), std::move(load)});
  engine::Ref<GoogleTranslationManager> self(this);
  Lingwell::GoogleTranslationHelper::FreeTrans(
      index, std::string(fromLanguage), toLanguage, translateContent,
      [self](int64_t answered, std::optional<std::string> text) {
        if (auto* manager = self.get()) manager->HandleCallback(answered, text.value_or(std::string()));
      });
}

void GoogleTranslationManager::HandleCallback(int64_t index, const std::string& text) {
  auto it = m_translationRequests.find(index);
  if (it == m_translationRequests.end()) return;
  GoogleTranslationRequest request = std::move(it->second);
  m_translationRequests.erase(it);
  Answer(request, index, text);
}
