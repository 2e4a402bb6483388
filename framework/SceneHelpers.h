#pragma once
// Two small scene components: CamerSize does nothing; NotDes keeps its object
// across scene loads from its first frame on.

#include "platform/engine/Component.h"

class CamerSize : public engine::CloneableComponent<CamerSize> {
 public:
  std::string_view className() const override { return "CamerSize"; }
  void Start() override {}
  void Update() override {}
};

class NotDes : public engine::CloneableComponent<NotDes> {
 public:
  std::string_view className() const override { return "NotDes"; }
  void Start() override;
};
