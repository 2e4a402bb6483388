#pragma once
// The manager through which scripts and host code translate text: one pending
// request per caller-chosen index, sent through the free translation route and
// answered to a script function or a host callback.
//
// Answers: func(ok, index as decimal text, text) or iLoad(ok, index, text); ok is
// false and the text empty on failure. A request for an index that is still pending
// is answered at once with a failure and not sent. The index is free again (and the
// script function released) before its answer runs, so an error in the answer
// never blocks it. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/Manager.h"
#include "platform/lua/Value.h"

class GoogleTranslationManager : public Manager {
 public:
  using LoadCallback = std::function<void(bool ok, int64_t index, const std::string& text)>;

  struct GoogleTranslationRequest {
    lua::Function luaFunc;
    LoadCallback loadClass;
  };

  std::string_view className() const override { return "GoogleTranslationManager"; }

  // Sends through the channel's account back end (its base URL is set first).
  void TranslateText(int64_t index, std::string_view translateContent, std::string_view fromLanguage,
                     std::string_view toLanguage, lua::Function func = {});
  void TranslateText(int64_t index, std::string_view translateContent, std::string_view fromLanguage,
                     std::string_view toLanguage, LoadCallback iLoad);
  // Sends to whatever base URL is set now; url is not used (kept for callers that pass it).
  void TranslateTextByURL(int64_t index, std::string_view translateContent, std::string_view fromLanguage,
                          std::string_view toLanguage, std::string_view url, lua::Function func = {});
  void TranslateTextByURL(int64_t index, std::string_view translateContent, std::string_view fromLanguage,
                          std::string_view toLanguage, std::string_view url, LoadCallback iLoad);
  void SetTranslateURL(std::string_view url);

  bool IsPending(int64_t index) const { return m_translationRequests.contains(index); }

 private:
  void TranslateByGoogle2(int64_t index, std::string_view translateContent, std::string_view fromLanguage,
                          std::string_view toLanguage, LoadCallback load, lua::Function func);
  void HandleCallback(int64_t index, const std::string& text);

  std::map<int64_t, GoogleTranslationRequest> m_translationRequests;
};
