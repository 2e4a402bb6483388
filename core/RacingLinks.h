#pragma once
// What the racing game needs of the map side: the map manager's object, its racing
// camera switch, the touch dispatcher on the same object (script speed conversion
// and race events), and template loading. The map side implements the two
// interfaces as components on the map manager's object; until it installs its own
// lookup, the object is found at "/mapMgr". Without one, conversions fall back to
// the host's formula and events are dropped. Main thread only.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/lua/Value.h"

namespace Tessaro {

// The map manager's racing camera switch: shows the racing camera, reports the
// racing map as set, and gives the racing camera's component (or none).
class RacingMapCamera {
 public:
  virtual engine::Component* SetRacingMapCamera() = 0;

 protected:
  ~RacingMapCamera() = default;
};

// The touch dispatcher's racing calls. A race event value is a number or a
// reference (a car, a collider, a collision record), so one call covers the pairs
// (reference, reference), (reference, number) and (number, number).
class RacingDispatcher {
 public:
  // The script's results unchanged; none when nothing was called.
  virtual std::optional<std::vector<lua::Value>> ConvertRacingSpeed(float speed) = 0;
  virtual void DispaterRacingEvent(int eventTypeIndex, engine::Component* carMgr, const lua::Value& param1,
                                   const lua::Value& param2) = 0;

 protected:
  ~RacingDispatcher() = default;
};

class RacingLinks {
 public:
  using MapLookup = engine::SceneObject* (*)();

  // The map manager's live object, or none.
  static engine::SceneObject* MapObject() {
    if (mapLookup_) return mapLookup_();
    engine::Engine* engine = engine::Engine::TryGet();
    return engine ? engine->Find("/mapMgr") : nullptr;
  }
  static RacingMapCamera* Map() {
    engine::SceneObject* map = MapObject();
    return map ? map->GetComponent<RacingMapCamera>() : nullptr;
  }
  static RacingDispatcher* Dispatcher() {
    engine::SceneObject* map = MapObject();
    return map ? map->GetComponent<RacingDispatcher>() : nullptr;
  }
  static void InstallMapLookup(MapLookup lookup) { mapLookup_ = lookup; }

 private:
  static inline MapLookup mapLookup_ = nullptr;
};

}  // namespace Tessaro
