#pragma once
// Walks an object back and forth along waypoints while driving its animator: each
// leg is a move of the world position to the next waypoint, as long as the distance
// over that waypoint's speed, along its ease curve. Between legs the animator's
// "actionIndex" is 0; during a leg it carries the target waypoint's forward or
// backward value.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/tween/Ease.h"
#include "platform/engine/tween/Tween.h"

// One waypoint.
class ActionItem {
 public:
  int actionIndex = 0;         // "actionIndex" while walking forward to this waypoint
  int reversActionIndex = 0;   // "actionIndex" while walking backward to it
  float speed = 1;             // world units per second of the leg that ends here
  engine::Ease easeType = engine::Ease::Linear;
  engine::Ref<engine::Transform> transform;
  // Where a template points the waypoint (see world/anim/ObjectPath.h); resolved
  // into transform when the group starts.
  std::string transformPath;
};

class ActionGroup final : public engine::CloneableComponent<ActionGroup> {
 public:
  std::string_view className() const override { return "ActionGroup"; }

  std::vector<ActionItem> _actionGroup;
  bool _autoPlay = true;
  bool _reverse = true;
  int _indexItem = 0;
  engine::Ref<engine::Animator> _animator;
  bool _isReversing = false;
  int curStep = 1;

  // One step: from the waypoint at _indexItem to the next one. A leg still running
  // is dropped first, so there is only ever one walk.
  void DOAction();

  void Start() override;
  void OnDestroy() override;

  // { "_actionGroup": [ { "actionIndex": 1, "reversActionIndex": 2, "speed": 1.5,
  //     "easeType": "InOutQuad", "transform": "../wp1" } ],
  //   "_autoPlay": true, "_reverse": true, "_indexItem": 0, "_isReversing": false, "curStep": 1 }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  // The running leg, if any (tests and tools).
  const std::shared_ptr<engine::Tween>& currentLeg() const { return leg_; }

  ActionGroup() = default;

 protected:
  friend class engine::CloneableComponent<ActionGroup>;
  ActionGroup(const ActionGroup& other);

 private:
  void LegDone();

  std::shared_ptr<engine::Tween> leg_;
};
