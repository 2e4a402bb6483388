#pragma once
// A building on the city map, on the root of its template: stacked sprite parts (a
// bottom, the floors "middle1" to "middle8" as direct children, a roof) or a single
// shop part, a day and a night version, an effect object and a flag. At its first
// frame the building keeps the floors the scripts asked for (SetShopLv before
// then), lowers the roof onto them and takes its first tint; afterwards the scripts
// tint it, centre it, switch day and night, set its flag and click shape, and ask
// whether a screen point hits it. Main thread only.
//
// Template fields: object paths below the building for "buildingEffext",
// "shopBuilding", "building_bottom", "building_middle", "building_roof", "dayObj",
// "nightObj", "flag" (the object carrying the flagObj) and "buildingPolygon" (an
// array of paths); numbers "middleHeight", "middleNum", "maxMiddleNum"; the HTML
// colour "defultColor".

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Renderer.h"
#include "world/buildings/flagObj.h"

namespace world {

class BuildingItem final : public engine::CloneableComponent<BuildingItem> {
 public:
  static constexpr std::string_view kWhite = "#FFFFFF";
  static constexpr std::string_view kMiddlePrefix = "middle";
  static constexpr int kNoOrder = 99999;

  std::string_view className() const override { return "BuildingItem"; }

  engine::Ref<engine::SceneObject> buildingEffext;
  engine::Ref<engine::SceneObject> shopBuilding;
  engine::Ref<engine::SceneObject> building_bottom;
  engine::Ref<engine::SceneObject> building_middle;
  engine::Ref<engine::SceneObject> building_roof;
  engine::Ref<engine::SceneObject> dayObj;
  engine::Ref<engine::SceneObject> nightObj;
  engine::Ref<flagObj> flag;
  std::vector<engine::Ref<engine::SceneObject>> buildingPolygon;
  engine::Ref<engine::PolygonCollider2D> polygon;
  engine::Ref<engine::BoxCollider2D> box;
  engine::Vector3 pos{};
  engine::Vector2 checkPoint{};
  engine::Vector3 orgVector{};
  std::vector<engine::Ref<engine::SceneObject>> buildingObjs;
  float middleHeight = 0.15f;
  int middleNum = 1;
  int maxMiddleNum = 8;
  bool isCenter = false;
  std::string defultColor;
  engine::Ref<engine::SpriteRenderer> daySprite;
  engine::Ref<engine::SpriteRenderer> nightSprite;

  // Tints every active sprite renderer at or below the listed objects (the
  // renderer's colour, not its material's). A string that is not an HTML colour is
  // logged and changes nothing.
  void SetColor(std::string_view colorString);
  // Centred: the shop part at the origin, or the building shifted back by the
  // bottom's start offset; not centred: back where it started. Calls that do not
  // change the state move nothing.
  void SetToCenterPos(bool value);
  // Hit tests of a screen point (pixels and depth) through the main camera; false
  // without one. Isclick tries the click polygon, the listed objects' polygons and
  // the box; IsClickBox the box alone.
  bool Isclick(engine::Vector3 screenPos);
  bool IsClickBox(engine::Vector3 screenPos);
  // The number of floors that remain, 0 to maxMiddleNum; read at the first frame.
  void SetShopLv(int value);
  void SetBuildEffect(bool value);
  // Both versions draw at the lower of their sorting orders; night shows the night
  // version and hides the day one, day the other way round.
  void SetBuildToNight(bool value);
  void SetFlag(const std::string& url);
  void SetFlagPole(const std::string& url);
  void SetFlagShow(bool value);
  void SetToNomalPolygon();
  // Entry value of buildingPolygon becomes the click shape: it is shown and every
  // other entry hidden. Any other value hides them all and falls back to the shop
  // part's polygon.
  void ResetPolygon(int value);
  void setDefultColor(std::string color) { defultColor = std::move(color); }

  void Awake() override;
  void Start() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  bool Hit(engine::Vector3 screenPos, bool boxOnly);
  bool BoxContains(engine::Vector2 point) const;

  struct Paths {
    std::string buildingEffext, shopBuilding, building_bottom, building_middle, building_roof, dayObj, nightObj,
        flag;
    std::vector<std::string> buildingPolygon;
    bool hasPolygonList = false;
  } paths_;
};

}  // namespace world
