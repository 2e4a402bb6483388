#include "world/map/MapItemBindings.h"

#include <memory>
#include <stdexcept>

#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/tween/Tween.h"
#include "platform/gui/Controls.h"
#include "platform/lua/Class.h"
#include "world/map/mapItem.h"
#include "world/map/mapObj.h"

namespace world {

void BindMapItems(lua::State& state) {
  // Two handles on one item are one userdata, so == compares the items.
  lua::Class<mapItem, engine::Component>(state, "mapItem")
      .Method("getComponent", [](mapItem& m) -> engine::Object* { return m.getComponent(); })
      .Method("setSortingOrder", &mapItem::setSortingOrder)
      .Method("GetSortingOrder", &mapItem::GetSortingOrder)
      .Method("Isclick", &mapItem::Isclick)
      .Method("DoUpAni", [](mapItem& m) { m.DoUpAni(); })
      .Method("DoDownAni", [](mapItem& m) { return m.DoDownAni(); })
      .Method("DoClickAni", &mapItem::DoClickAni)
      .Field("upAniTime", &mapItem::upAniTime)
      .Field("downAniTime", &mapItem::downAniTime)
      .Field("upScaleRate", &mapItem::upScaleRate)
      .Field("downScaleRate", &mapItem::downScaleRate)
      // Written by the scripts, never read: the click shape is the item's business.
      .Property(
          "Polygon",
          [](const mapItem&) -> engine::Object* { throw std::runtime_error("mapItem.Polygon can only be written"); },
          [](mapItem& m, engine::PolygonCollider2D* shape) { m.polygon = shape; });

  // What the map manager hands every map object, for one map at a time.
  lua::Class<mapObj, engine::Component>(state, "mapObj")
      .Method("SetDayOrNight", &mapObj::SetDayOrNight)
      .Method("SetFlag", &mapObj::SetFlag)
      .Method("SetFlagPole", &mapObj::SetFlagPole)
      .Method("SetHomeBuilding", &mapObj::SetHomeBuilding);
}

}  // namespace world
