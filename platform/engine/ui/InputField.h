#pragma once
// The engine's own UI text input field, as far as the host uses it: its text.

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"

namespace engine {

class InputField : public CloneableComponent<InputField> {
 public:
  static constexpr std::string_view kClassName = "InputField";
  std::string_view className() const override { return kClassName; }

  std::string text;
};

}  // namespace engine
