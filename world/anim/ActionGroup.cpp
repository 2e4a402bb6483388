/*
 * Moves an object from waypoint to waypoint, one tween at a time, in a loop that feeds itself.
 * Deserialize fills the list, Start turns paths into transforms and makes the first step, DOAction
 * picks a target and starts a leg, and the leg's completion calls LegDone, which calls DOAction
 * again. The position in the walk lives in _indexItem, _isReversing and curStep, which change
 * before the leg begins. The loop ends when DOAction returns without making a leg.
 */
#include "world/anim/ActionGroup.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/tween/TweenRunner.h"
#include "world/anim/ObjectPath.h"

namespace {
constexpr const char* kActionIndex = "actionIndex";
}

// The running leg and the animator are not copied, so a copy stands still until its own Start.
// Waypoints without a path keep the transform of the original.
ActionGroup::ActionGroup(const ActionGroup& other)
    : engine::CloneableComponent<ActionGroup>(other),
      _actionGroup(other._actionGroup),
      _autoPlay(other._autoPlay),
      _reverse(other._reverse),
      _indexItem(other._indexItem),
      _isReversing(other._isReversing),
      curStep(other.curStep) {
  // Waypoints a template names by path are found again in the copy's own tree.
  for (auto& item : _actionGroup)
    if (!item.transformPath.empty()) item.transform.reset();
}

void ActionGroup::Start() {
  for (auto& item : _actionGroup)
    if (!item.transform && !item.transformPath.empty()) {
      // A failed lookup is logged and leaves the transform empty; DOAction then skips that
      // waypoint.
      auto* object = world::ResolveObjectPath(sceneObject(), item.transformPath);
      if (object)
        item.transform = object->transform();
      else
        engine::Log::Warningf("ActionGroup on {}: no waypoint at \"{}\"", sceneObject()->name(), item.transformPath);
    }
  _animator = sceneObject()->GetComponent<engine::Animator>();
  if (_autoPlay) DOAction();
}

void ActionGroup::OnDestroy() {
  if (leg_) leg_->Kill();
  leg_.reset();
}

void ActionGroup::DOAction() {
  if (leg_) leg_->Kill();
  leg_.reset();
  const int count = static_cast<int>(_actionGroup.size());
  // A walk needs two waypoints; with fewer there is no leg to make.
  if (count < 2 || !sceneObject()) return;
  if (_indexItem < 0 || _indexItem >= count) {
    engine::Log::Errorf("ActionGroup on {}: waypoint {} of {} does not exist", sceneObject()->name(), _indexItem,
                        count);
    return;
  }
  // Steps are one waypoint long. Another value, such as 0 or 3 from a template, is replaced by the
  // sign that fits the direction.
  if (curStep != 1 && curStep != -1) curStep = _isReversing ? -1 : 1;
  const ActionItem& current = _actionGroup[static_cast<size_t>(_indexItem)];

  // The next waypoint that has a place; those without one are passed over. Two
  // rounds of the list are enough to reach every waypoint from any point of a walk.
  const ActionItem* next = nullptr;
  // With three placed waypoints and _reverse set, the index runs 0, 1, 2, then 2 + 1 passes the
  // end, the step flips to -1, and it goes on 1, 0, 1. With two waypoints of which the second has
  // no place, a walk from 0 tries 1, turns, and picks 0 again: a leg of no length.
  for (int tries = 0; tries < 2 * count && !next; ++tries) {
    if (_reverse) {
      if (_isReversing && _indexItem + curStep < 0) {
        _isReversing = false;
        curStep = -curStep;
      } else if (!_isReversing && _indexItem + curStep > count - 1) {
        _isReversing = true;
        curStep = -curStep;
      }
    }
    int target = _indexItem + curStep;
    if (target < 0 || target > count - 1) return;  // one way only: the walk is over
    _indexItem = target;
    const ActionItem& candidate = _actionGroup[static_cast<size_t>(target)];
    if (candidate.transform) next = &candidate;
  }
  if (!next) return;

  // The speed divides the distance below, so zero or less gives no usable duration. By now
  // _indexItem already names this waypoint.
  if (next->speed <= 0) {
    engine::Log::Errorf("ActionGroup on {}: waypoint {} has speed {}; the walk stops", sceneObject()->name(),
                        _indexItem, next->speed);
    return;
  }
  if (_animator) _animator->SetInteger(kActionIndex, _isReversing ? next->reversActionIndex : next->actionIndex);

  engine::Transform* self = transform();
  self->setLocalRotation(engine::Quaternion::Euler({0, 0, 0}));
  // Snaps to the waypoint being left, so errors do not add up over many legs. If that one has no
  // place, the leg starts wherever the object is.
  if (current.transform) self->setPosition(current.transform->position());

  // The target is read once, so a waypoint that moves during the leg is not followed. A distance
  // of 6 at speed 1.5 takes 4 seconds.
  const engine::Vector3 to = next->transform->position();
  const float duration = (to - self->position()).magnitude() / next->speed;
  engine::Ref<engine::Transform> moved(self);
  auto leg = engine::TweenRunner::Get().To<engine::Vector3>(
      [moved] { return moved ? moved->position() : engine::Vector3{}; },
      [moved](const engine::Vector3& v) {
        if (moved) moved->setPosition(v);
      },
      to, duration, sceneObject());
  leg->SetEase(next->easeType);
  // The callbacks hold references that are tested before use, since the tween may outlive the
  // component or its transform.
  engine::Ref<ActionGroup> group(this);
  leg->OnComplete([group] {
    if (group) group->LegDone();
  });
  leg_ = std::move(leg);
}

void ActionGroup::LegDone() {
  if (_animator) _animator->SetInteger(kActionIndex, 0);
  // The runner takes a leg made while it advances on its next advance, so even a
  // leg of no length ends a frame later, never inside this call.
  DOAction();
}

void ActionGroup::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  const std::string owner = "ActionGroup";
  if (auto it = fields.find("_actionGroup"); it != fields.end() && it->is_array()) {
    _actionGroup.clear();
    for (auto& entry : *it) {
      ActionItem item;
      if (entry.is_object()) {
        item.actionIndex = entry.value("actionIndex", 0);
        item.reversActionIndex = entry.value("reversActionIndex", 0);
        item.speed = entry.value("speed", 1.0f);
        item.easeType = world::ReadEase(entry, "easeType", engine::Ease::Linear, owner);
        item.transformPath = entry.value("transform", std::string());
      }
      // An entry that is not an object still takes a slot with default values, which keeps later
      // indices as the template counts them.
      _actionGroup.push_back(std::move(item));
    }
  }
  _autoPlay = fields.value("_autoPlay", _autoPlay);
  _reverse = fields.value("_reverse", _reverse);
  _indexItem = fields.value("_indexItem", _indexItem);
  _isReversing = fields.value("_isReversing", _isReversing);
  curStep = fields.value("curStep", curStep);
}
