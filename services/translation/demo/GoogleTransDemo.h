#pragma once
// A demonstration screen for the free and keyed translation routes on the engine's
// built-in UI: two drop-downs of language names, two buttons and two text fields.
// A test component: built into the demo and the tests only, never into the host.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"

class GoogleTransDemo : public engine::Component {
 public:
  std::string_view className() const override { return "GoogleTransDemo"; }

  engine::Ref<engine::Dropdown> fromLanguage;
  engine::Ref<engine::Dropdown> toLanguage;
  engine::Ref<engine::Button> btnTrans;
  engine::Ref<engine::Button> freeTrans;
  engine::Ref<engine::InputField> formInput;
  engine::Ref<engine::InputField> toInput;

  void Start() override;

 private:
  void OnClick(bool keyed);
};
