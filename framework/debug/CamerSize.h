#pragma once
// A camera helper with empty first-frame and per-frame steps: it does nothing.

#include "platform/engine/core/Component.h"

class CamerSize : public engine::CloneableComponent<CamerSize> {
 public:
  std::string_view className() const override { return "CamerSize"; }
  void Start() override {}
  void Update() override {}
};
