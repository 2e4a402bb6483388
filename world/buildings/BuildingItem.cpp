/*
 * Turns template data into a live building in stages: Deserialize records object paths, Awake
 * resolves them to references, and Start trims the floors, lowers the roof and collects the parts.
 * The list buildingObjs links these stages to the calls that follow: SetColor and the polygon
 * tests in Hit walk it, and it is empty until Start has run. A shop part, when there is one, takes
 * the place of the stacked parts for tinting, centring and the click shape. SetShopLv only changes
 * a number that Start reads, so it has to come before the first frame.
 */
#include "world/buildings/BuildingItem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "world/sea/detail/ScenePath.h"
#include "world/sections/HtmlColor.h"

namespace world {

void BuildingItem::Awake() {
  // An empty path leaves the field as it is, so a reference already set survives; a path that was
  // given replaces it with whatever ResolvePath answers.
  auto resolve = [this](engine::Ref<engine::SceneObject>& field, const std::string& path) {
    if (!path.empty()) field = detail::ResolvePath(*this, path);
  };
  resolve(buildingEffext, paths_.buildingEffext);
  resolve(shopBuilding, paths_.shopBuilding);
  resolve(building_bottom, paths_.building_bottom);
  resolve(building_middle, paths_.building_middle);
  resolve(building_roof, paths_.building_roof);
  resolve(dayObj, paths_.dayObj);
  resolve(nightObj, paths_.nightObj);
  if (!paths_.flag.empty()) {
    auto* object = detail::ResolvePath(*this, paths_.flag);
    flag = object ? object->GetComponent<flagObj>() : nullptr;
  }
  // Tells a template without a polygon list from one with an empty list: only the latter clears
  // the references already held. An entry that resolves to null still takes its place, so indexes
  // match the template.
  if (paths_.hasPolygonList) {
    buildingPolygon.clear();
    for (const auto& path : paths_.buildingPolygon) buildingPolygon.emplace_back(detail::ResolvePath(*this, path));
  }
}

void BuildingItem::Start() {
  buildingObjs.clear();
  if (shopBuilding) {
    polygon = shopBuilding->GetComponent<engine::PolygonCollider2D>();
    box = shopBuilding->GetComponent<engine::BoxCollider2D>();
    // Here an absolute position that SetToCenterPos puts the shop part back to; in the other
    // branch it is the bottom's position and serves as an offset.
    orgVector = shopBuilding->transform()->localPosition();
    buildingObjs.emplace_back(shopBuilding.get());
  } else {
    if (building_bottom) {
      polygon = building_bottom->GetComponent<engine::PolygonCollider2D>();
      orgVector = building_bottom->transform()->localPosition();
    }
    // With maxMiddleNum 8 and middleNum 3, middle4 to middle8 are destroyed and the roof drops by
    // 5 * middleHeight, which is 0.75 at the default height. The clamp is needed here too, because
    // Deserialize stores middleNum unchecked.
    const int floors = std::max(maxMiddleNum, 0);
    const int kept = std::clamp(middleNum, 0, floors);
    for (int i = kept + 1; i <= floors; ++i)
      if (auto* middle = sceneObject()->FindChild(std::string(kMiddlePrefix) + std::to_string(i)))
        engine::Engine::Get().Destroy(middle);  // leaves its parent at once
    if (building_roof) {
      engine::Vector3 p = building_roof->transform()->localPosition();
      p.y -= middleHeight * static_cast<float>(floors - kept);
      building_roof->transform()->setLocalPosition(p);
    }
    // Collected after the surplus floors have left the tree, so that they are not listed.
    buildingObjs.emplace_back(sceneObject());
    for (auto* object : sceneObject()->Descendants(true)) buildingObjs.emplace_back(object);
    // White first: if defultColor does not parse, the call below changes nothing and this tint
    // stays.
    SetColor(kWhite);
  }
  SetColor(defultColor.empty() ? kWhite : std::string_view(defultColor));
  if (dayObj) daySprite = dayObj->GetComponent<engine::SpriteRenderer>();
  if (nightObj) nightSprite = nightObj->GetComponent<engine::SpriteRenderer>();
}

void BuildingItem::SetColor(std::string_view colorString) {
  const auto color = ParseHtmlColor(colorString);
  if (!color) {
    engine::Log::Errorf("BuildingItem.SetColor: \"{}\" is not an HTML colour", colorString);
    return;
  }
  // For stacked parts the list holds the root and its descendants, so one sprite can be reached
  // several times; it gets the same colour again.
  for (const auto& object : buildingObjs) {
    if (!object) continue;
    for (auto* sprite : object->GetComponentsInChildren<engine::SpriteRenderer>()) sprite->setColor(*color);
  }
}

void BuildingItem::SetToCenterPos(bool value) {
  const bool changed = value != isCenter;
  isCenter = value;
  if (shopBuilding) {
    shopBuilding->transform()->setLocalPosition(value ? engine::Vector3{} : orgVector);
    return;
  }
  // Only the building's own object moves: its parts follow it, and a repeated call
  // leaves it where it is.
  if (!changed || buildingObjs.empty()) return;
  engine::Transform* root = transform();
  // A relative shift: a root at (5, 3) with orgVector (0, 1) goes to (5, 2) when centred and back
  // to (5, 3) afterwards. Applied twice it would add up, hence the check for a change.
  root->setLocalPosition(value ? root->localPosition() - orgVector : root->localPosition() + orgVector);
}

bool BuildingItem::BoxContains(engine::Vector2 point) const {
  return box && box->isActiveAndEnabled() && box->OverlapPoint(point);
}

bool BuildingItem::Hit(engine::Vector3 screenPos, bool boxOnly) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const engine::Vector3 world = camera->ScreenToWorldPoint(screenPos);
  // The depth is dropped, as the colliders are flat. Without a camera the earlier checkPoint
  // stays.
  checkPoint = {world.x, world.y};
  if (!boxOnly) {
    if (polygon && polygon->OverlapPoint(checkPoint)) return true;
    for (const auto& object : buildingObjs) {
      if (!object) continue;
      auto* collider = object->GetComponent<engine::PolygonCollider2D>();
      if (collider && collider->OverlapPoint(checkPoint)) return true;
    }
  }
  return BoxContains(checkPoint);
}

bool BuildingItem::Isclick(engine::Vector3 screenPos) { return Hit(screenPos, false); }

bool BuildingItem::IsClickBox(engine::Vector3 screenPos) { return Hit(screenPos, true); }

// With a maximum of 8, a value of 12 becomes 8 and -1 becomes 0.
void BuildingItem::SetShopLv(int value) { middleNum = std::clamp(value, 0, std::max(maxMiddleNum, 0)); }

void BuildingItem::SetBuildEffect(bool value) {
  if (buildingEffext) buildingEffext->SetActive(value);
}

void BuildingItem::SetBuildToNight(bool value) {
  // Looked up here as well as in Start, so that a switch before the first frame also evens out the
  // sorting orders.
  if (!daySprite && dayObj) daySprite = dayObj->GetComponent<engine::SpriteRenderer>();
  if (!nightSprite && nightObj) nightSprite = nightObj->GetComponent<engine::SpriteRenderer>();
  // A minimum search that starts at kNoOrder: orders 5 and 9 leave both versions at 5. With no
  // renderer the value goes unused.
  int order = kNoOrder;
  if (daySprite && daySprite->sortingOrder() < order) order = daySprite->sortingOrder();
  if (nightSprite && nightSprite->sortingOrder() < order) order = nightSprite->sortingOrder();
  if (daySprite) daySprite->setSortingOrder(order);
  if (nightSprite) nightSprite->setSortingOrder(order);
  if (dayObj) dayObj->SetActive(!value);
  if (nightObj) nightObj->SetActive(value);
}

void BuildingItem::SetFlag(const std::string& url) {
  if (!flag) return;
  // Activated before the request, so a flag hidden by SetFlagShow(false) reappears.
  flag->sceneObject()->SetActive(true);
  flag->SetFlag(url);
}

void BuildingItem::SetFlagPole(const std::string& url) {
  if (!flag) return;
  flag->sceneObject()->SetActive(true);
  flag->SetFlagPole(url);
}

void BuildingItem::SetFlagShow(bool value) {
  if (flag) flag->sceneObject()->SetActive(value);
}

void BuildingItem::SetToNomalPolygon() {
  if (shopBuilding) polygon = shopBuilding->GetComponent<engine::PolygonCollider2D>();
}

void BuildingItem::ResetPolygon(int value) {
  const int n = static_cast<int>(buildingPolygon.size());
  if (n == 0) return;
  // With three entries, 1 shows the second and hides the others, while 3 or -1 hides all three. An
  // empty list has already returned and leaves the click shape alone.
  const bool chosen = value >= 0 && value < n;
  for (int i = 0; i < n; ++i)
    if (buildingPolygon[i]) buildingPolygon[i]->SetActive(chosen && i == value);
  if (!chosen) {
    SetToNomalPolygon();
    return;
  }
  const auto& entry = buildingPolygon[value];
  auto* collider = entry ? entry->GetComponent<engine::PolygonCollider2D>() : nullptr;
  if (collider)
    polygon = collider;
  else
    SetToNomalPolygon();
}

void BuildingItem::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  paths_.buildingEffext = detail::ReadPath(fields, "buildingEffext", paths_.buildingEffext);
  paths_.shopBuilding = detail::ReadPath(fields, "shopBuilding", paths_.shopBuilding);
  paths_.building_bottom = detail::ReadPath(fields, "building_bottom", paths_.building_bottom);
  paths_.building_middle = detail::ReadPath(fields, "building_middle", paths_.building_middle);
  paths_.building_roof = detail::ReadPath(fields, "building_roof", paths_.building_roof);
  paths_.dayObj = detail::ReadPath(fields, "dayObj", paths_.dayObj);
  paths_.nightObj = detail::ReadPath(fields, "nightObj", paths_.nightObj);
  paths_.flag = detail::ReadPath(fields, "flag", paths_.flag);
  if (auto it = fields.find("buildingPolygon"); it != fields.end() && it->is_array()) {
    paths_.hasPolygonList = true;
    paths_.buildingPolygon.clear();
    // An entry that is not a string becomes an empty path instead of being dropped, which keeps
    // the later indexes right for ResetPolygon.
    for (const auto& entry : *it) paths_.buildingPolygon.push_back(entry.is_string() ? entry.get<std::string>() : "");
  }
  if (auto it = fields.find("middleHeight"); it != fields.end() && it->is_number()) middleHeight = it->get<float>();
  // The JSON library does not count 3.0 as an integer, so such a value is ignored and the default
  // stays.
  if (auto it = fields.find("middleNum"); it != fields.end() && it->is_number_integer()) middleNum = it->get<int>();
  if (auto it = fields.find("maxMiddleNum"); it != fields.end() && it->is_number_integer())
    maxMiddleNum = it->get<int>();
  defultColor = detail::ReadPath(fields, "defultColor", defultColor);
}

}  // namespace world
