/*
 * Switches a home building between two objects by activating one and deactivating the other;
 * Deserialize stores their paths, Awake resolves them, and SetBuildToNight skips a reference that
 * is not set.
 */
#include "world/buildings/HomeBuildingItem.h"

#include "world/sea/detail/ScenePath.h"

namespace world {

void HomeBuildingItem::SetBuildToNight(bool value) {
  if (dayObj) dayObj->SetActive(!value);
  if (nightObj) nightObj->SetActive(value);
}

void HomeBuildingItem::Awake() {
  if (!dayPath_.empty()) dayObj = detail::ResolvePath(*this, dayPath_);
  if (!nightPath_.empty()) nightObj = detail::ResolvePath(*this, nightPath_);
}

void HomeBuildingItem::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  dayPath_ = detail::ReadPath(fields, "dayObj", dayPath_);
  nightPath_ = detail::ReadPath(fields, "nightObj", nightPath_);
}

}  // namespace world
