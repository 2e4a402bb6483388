#pragma once
// The start component of the first scene: starts the facade on its first frame.

#include "platform/engine/core/Component.h"

namespace Tessaro {

class Main : public engine::Component {
 public:
  std::string_view className() const override { return "Tessaro.Main"; }
  void Start() override;
};

}  // namespace Tessaro
