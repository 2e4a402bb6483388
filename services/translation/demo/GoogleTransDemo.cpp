#include "services/translation/demo/GoogleTransDemo.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "services/translation/GoogleLanguageMap.h"
#include "services/translation/GoogleTranslationHelper.h"

void GoogleTransDemo::Start() {
  std::vector<std::string> names;
  for (const auto& row : Lingwell::GoogleLanguageMap::GetMap()) names.push_back(row.first);
  if (auto* from = fromLanguage.get()) {
    from->AddOptions({"AnyLanaguage"});
    from->AddOptions(names);
  }
  if (auto* to = toLanguage.get()) {
    to->AddOptions({"LocalLanguage"});
    to->AddOptions(names);
  }
  engine::Ref<GoogleTransDemo> self(this);
  if (auto* button = btnTrans.get())
    button->AddClickListener([self] {
      if (auto* demo = self.get()) demo->OnClick(true);
    });
  if (auto* button = freeTrans.get())
    button->AddClickListener([self] {
      if (auto* demo = self.get()) demo->OnClick(false);
    });
}

void GoogleTransDemo::OnClick(bool keyed) {
  std::string name = toLanguage ? toLanguage->selectedText() : std::string();
  if (name == "LocalLanguage") name = engine::Engine::Get().application().info().systemLanguage;
  const auto target = Lingwell::GoogleLanguageMap::Get(name);
  if (!target) {
    engine::Log::Error("target not found " + name);
    return;
  }
  const std::string text = formInput ? formInput->text : std::string();
  if (text.empty()) {
    engine::Log::Warning("Please input something!");
    return;
  }
  std::optional<std::string> source;
  if (fromLanguage && fromLanguage->selectedText() != "AnyLanaguage")
    source = Lingwell::GoogleLanguageMap::Get(fromLanguage->selectedText());

  engine::Ref<engine::InputField> output = toInput;
  if (keyed) {
    Lingwell::GoogleTranslationHelper::Trans(1, source, *target, text,
                                             [output](int64_t, std::optional<std::vector<std::string>> texts) {
                                               if (!texts || texts->empty()) {
                                                 engine::Log::Warning("callback received is a null value");
                                                 return;
                                               }
                                               if (auto* field = output.get()) field->text = texts->front();
                                             });
  } else {
    Lingwell::GoogleTranslationHelper::FreeTrans(1, source, *target, text, [output](int64_t, std::optional<std::string> reply) {
      if (auto* field = output.get()) field->text = reply.value_or(std::string());
    });
  }
}
