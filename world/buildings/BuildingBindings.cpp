/*
 * Exposes three building classes to Lua: the flag, the home building and the general building
 * item. The two templates produce getters and setters for BuildingItem's scene-object fields, so
 * each property costs one line instead of two written-out lambdas. BindBuildings then registers
 * the classes one after another on the given state.
 */
#include "world/buildings/BuildingBindings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/Class.h"
#include "world/buildings/BuildingItem.h"
#include "world/buildings/HomeBuildingItem.h"
#include "world/buildings/flagObj.h"

namespace world {
namespace {

using ObjectRef = engine::Ref<engine::SceneObject>;

// A read and write property over a scene-object field.
template <ObjectRef BuildingItem::*Member>
auto ObjectGetter() {
  // Member is a template argument, not a captured value, so each field gets its own lambda type
  // with nothing to store. The getter opens the reference and returns a plain pointer.
  return [](const BuildingItem& b) { return (b.*Member).get(); };
}
template <ObjectRef BuildingItem::*Member>
auto ObjectSetter() {
  // Assigning the pointer rebinds the field's reference; the object it pointed at before is not
  // otherwise touched here.
  return [](BuildingItem& b, engine::SceneObject* object) { b.*Member = object; };
}

}  // namespace

void BindBuildings(lua::State& state) {
  // The map objects call the flag and the home building from the host; the scripts
  // may reach them too, through a building or a lookup.
  lua::Class<flagObj, engine::Component>(state, "flagObj")
      .Method("SetFlag", [](flagObj& f, std::string url) { f.SetFlag(url); })
      .Method("SetFlagPole", [](flagObj& f, std::string url) { f.SetFlagPole(url); });

  lua::Class<HomeBuildingItem, engine::Component>(state, "HomeBuildingItem")
      .Method("SetBuildToNight", &HomeBuildingItem::SetBuildToNight);

  // SetFlag and SetFlagPole exist both here and on flagObj, and SetBuildToNight both here and on
  // HomeBuildingItem. These are separate methods, so a script picks the behaviour by the object it
  // calls.
  lua::Class<BuildingItem, engine::Component>(state, "BuildingItem")
      .Method("SetColor", [](BuildingItem& b, std::string colorString) { b.SetColor(colorString); })
      .Method("SetToCenterPos", &BuildingItem::SetToCenterPos)
      .Method("Isclick", &BuildingItem::Isclick)
      .Method("IsClickBox", &BuildingItem::IsClickBox)
      .Method("SetShopLv", &BuildingItem::SetShopLv)
      .Method("SetBuildEffect", &BuildingItem::SetBuildEffect)
      .Method("SetBuildToNight", &BuildingItem::SetBuildToNight)
      .Method("SetFlag", [](BuildingItem& b, std::string url) { b.SetFlag(url); })
      .Method("SetFlagPole", [](BuildingItem& b, std::string url) { b.SetFlagPole(url); })
      .Method("SetFlagShow", &BuildingItem::SetFlagShow)
      .Method("SetToNomalPolygon", &BuildingItem::SetToNomalPolygon)
      .Method("ResetPolygon", &BuildingItem::ResetPolygon)
      .Property("buildingEffext", ObjectGetter<&BuildingItem::buildingEffext>(),
                ObjectSetter<&BuildingItem::buildingEffext>())
      .Property("shopBuilding", ObjectGetter<&BuildingItem::shopBuilding>(),
                ObjectSetter<&BuildingItem::shopBuilding>())
      .Property("building_bottom", ObjectGetter<&BuildingItem::building_bottom>(),
                ObjectSetter<&BuildingItem::building_bottom>())
      .Property("building_middle", ObjectGetter<&BuildingItem::building_middle>(),
                ObjectSetter<&BuildingItem::building_middle>())
      .Property("building_roof", ObjectGetter<&BuildingItem::building_roof>(),
                ObjectSetter<&BuildingItem::building_roof>())
      .Property("dayObj", ObjectGetter<&BuildingItem::dayObj>(), ObjectSetter<&BuildingItem::dayObj>())
      .Property("nightObj", ObjectGetter<&BuildingItem::nightObj>(), ObjectSetter<&BuildingItem::nightObj>())
      .Property("flag", [](const BuildingItem& b) { return b.flag.get(); },
                [](BuildingItem& b, flagObj* f) { b.flag = f; })
      .Property("buildingPolygon",
                [](const BuildingItem& b) {
                  // Builds a new list of plain pointers on every read, in the order of the field.
                  // A change to the returned list therefore does not reach the building; a script
                  // has to assign a whole list back.
                  std::vector<engine::SceneObject*> out;
                  for (const auto& entry : b.buildingPolygon) out.push_back(entry.get());
                  return out;
                },
                [](BuildingItem& b, std::vector<engine::SceneObject*> entries) {
                  // Replaces the previous entries completely, so an empty list clears the field.
                  b.buildingPolygon.assign(entries.begin(), entries.end());
                })
      .Field("middleHeight", &BuildingItem::middleHeight)
      .Property("DefultColor",
                [](const BuildingItem&) -> std::string {
                  // The property takes its getter first and its setter second, so a write-only one
                  // still needs a getter. Throwing makes a read fail openly instead of yielding a
                  // made-up colour, and the declared string return type gives the lambda a result
                  // type although it returns nothing.
                  throw std::logic_error("BuildingItem.DefultColor can only be written");
                },
                [](BuildingItem& b, std::string color) { b.setDefultColor(std::move(color)); });
}

}  // namespace world
