/*
 * Picks a renderer and gives it sortIndex once, in Start: one already held in r comes first, then
 * the one at the loaded path, then the object's own. A later change to sortIndex is not picked up
 * here.
 */
#include "world/effects/EffectSortingObject.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "world/anim/ObjectPath.h"

// r stays empty when a path is known, so the copy's Start resolves the path from its own object
// and does not sort the source's renderer.
EffectSortingObject::EffectSortingObject(const EffectSortingObject& other)
    : engine::CloneableComponent<EffectSortingObject>(other),
      isAllowCustom(other.isAllowCustom),
      isChild(other.isChild),
      sortIndex(other.sortIndex),
      curIndex(other.curIndex),
      r(other.rendererPath_.empty() ? other.r : engine::Ref<engine::Renderer>()),
      rendererPath_(other.rendererPath_) {}

void EffectSortingObject::Start() {
  if (!r && !rendererPath_.empty()) {
    if (auto* object = world::ResolveObjectPath(sceneObject(), rendererPath_))
      r = object->GetComponent<engine::Renderer>();
    if (!r)
      engine::Log::Warningf("EffectSortingObject on {}: no renderer at \"{}\"", sceneObject()->name(), rendererPath_);
  }
  // Also reached after the warning above, so a path that fails still leaves the object's own
  // renderer sorted.
  if (!r) r = sceneObject()->GetComponent<engine::Renderer>();
  if (r) r->setSortingOrder(sortIndex);
}

void EffectSortingObject::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  isAllowCustom = fields.value("isAllowCustom", isAllowCustom);
  isChild = fields.value("isChild", isChild);
  sortIndex = fields.value("sortIndex", sortIndex);
  curIndex = fields.value("curIndex", curIndex);
  rendererPath_ = fields.value("r", rendererPath_);
}
