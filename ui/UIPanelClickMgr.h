#pragma once
// Tells whether a screen point hits the 2D collider of this component's object.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

class UIPanelClickMgr final : public engine::CloneableComponent<UIPanelClickMgr> {
 public:
  std::string_view className() const override { return "UIPanelClickMgr"; }
  // Screen pixels (x, y) and the distance from the main camera (z). False without a
  // main camera or a collider that holds the point.
  bool Isclick(engine::Vector3 clickScreenPos) const;
};
