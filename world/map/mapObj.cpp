/*
 * Passes day or night, flag URLs and the home building on to the objects of a map template.
 * Deserialize only stores paths, and Awake turns them into the object references the setters work
 * on. A home building goes through SetHomeBuilding, a load and OnHomeBuildingLoaded; pending_
 * links the two ends, and a failed load leaves both homeBuildUrl and the standing building alone.
 */
#include "world/map/mapObj.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "world/buildings/HomeBuildingItem.h"
#include "world/buildings/flagObj.h"
#include "world/npc/NpcManager.h"
#include "world/sea/detail/ScenePath.h"

namespace world {

void mapObj::SetDayOrNight(bool value) {
  if (engine::SceneObject* night = nightObj.get()) night->SetActive(value);
  isNight = value;
  if (auto* cars = sceneObject()->GetComponentInChildren<NpcManager>()) cars->SetCarLight(value ? 1 : 0);
  if (engine::SceneObject* holder = homeBuilding.get())
    if (auto* home = holder->GetComponentInChildren<HomeBuildingItem>()) home->SetBuildToNight(value);
}

void mapObj::SetFlag(const std::string& url) {
  if (engine::SceneObject* holder = flag.get())
    if (auto* f = holder->GetComponent<flagObj>()) f->SetFlag(url);
}

void mapObj::SetFlagPole(const std::string& url) {
  if (engine::SceneObject* holder = flag.get())
    if (auto* f = holder->GetComponent<flagObj>()) f->SetFlagPole(url);
}

void mapObj::SetHomeBuilding(const std::string& url) {
  if (!homeBuilding) return;
  if (url == homeBuildUrl) {
    // Asked for what stands there: whatever is still loading is no longer wanted.
    ++pending_.generation;
    pending_.url.reset();
    return;
  }
  if (url.size() < 2) {
    ++pending_.generation;
    pending_.url.reset();
    homeBuildUrl = url;
    ClearHomeBuilding();
    return;
  }
  if (pending_.url == url) return;  // already on its way
  // The callback carries this number to be compared on arrival: if B loads as 1 and C is then
  // asked for as 2, B's completion finds 1 against 2 and is dropped, while C stays pending.
  const uint64_t generation = ++pending_.generation;
  pending_.url = url;
  engine::Ref<mapObj> self(this);
  Tessaro::PrefabSource::Load(url, [self, generation](engine::SceneObject* loaded) {
    if (mapObj* map = self.get()) map->OnHomeBuildingLoaded(generation, loaded);
  });
}

void mapObj::OnHomeBuildingLoaded(uint64_t generation, engine::SceneObject* loaded) {
  if (generation != pending_.generation || !pending_.url) return;  // superseded
  const std::string url = std::move(*pending_.url);
  // Cleared before the result is looked at: after a failed load the same URL can be asked for
  // again, where a leftover entry would make SetHomeBuilding take it as still under way.
  pending_.url.reset();
  engine::SceneObject* holder = homeBuilding.get();
  if (!loaded) {
    engine::Log::Warningf("mapObj: the home building \"{}\" did not load; the current one stays", url);
    return;
  }
  if (!holder) return;
  homeBuildUrl = url;
  // The old building stands until this point, so the holder is not left empty while the new one
  // loads.
  ClearHomeBuilding();
  engine::SceneObject* instance = engine::Engine::Get().Instantiate(*loaded, holder);
  if (!instance) return;
  instance->transform()->setLocalPosition({0, 0, 0});
  // Day or night may have changed during the load, so the new building takes the state held now.
  if (auto* home = instance->GetComponent<HomeBuildingItem>()) home->SetBuildToNight(isNight);
}

void mapObj::ClearHomeBuilding() {
  engine::SceneObject* holder = homeBuilding.get();
  if (!holder) return;
  // Last child first; each leaves the holder at once.
  std::vector<engine::SceneObject*> children;
  // Copied first, since destroying a child changes the list being walked.
  for (auto& child : holder->children()) children.push_back(child.get());
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy(*it);
}

void mapObj::Awake() {
  if (!nightPath_.empty()) nightObj = detail::ResolvePath(*this, nightPath_);
  if (!homeBuildingPath_.empty()) homeBuilding = detail::ResolvePath(*this, homeBuildingPath_);
  if (!flagPath_.empty()) flag = detail::ResolvePath(*this, flagPath_);
}

void mapObj::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  nightPath_ = detail::ReadPath(fields, "nightObj", nightPath_);
  homeBuildingPath_ = detail::ReadPath(fields, "homeBuilding", homeBuildingPath_);
  flagPath_ = detail::ReadPath(fields, "flag", flagPath_);
  isNight = fields.value("isNight", isNight);
  homeBuildUrl = detail::ReadPath(fields, "homeBuildUrl", homeBuildUrl);
}

}  // namespace world
