#pragma once
// Keeps its scene object across scene loads from its first frame on.

#include "platform/engine/core/Component.h"

class NotDes : public engine::CloneableComponent<NotDes> {
 public:
  std::string_view className() const override { return "NotDes"; }
  void Start() override;
};
