#pragma once
// The root component of a city or sea map template. The map manager hands it day
// and night, the flag and the home building; it passes them on to the night
// overlay, the NPC cars, the home building and the flag. Main thread only.
//
// Home building loads are asynchronous and the latest request wins: a load whose
// URL is no longer the one asked for last is dropped when it completes, and a URL
// shorter than two characters (the empty one included) removes the building and
// cancels what is still loading.
//
// Template fields: "nightObj", "homeBuilding", "flag" (paths below the object, or
// from the scene's root with a leading '/'), "isNight", "homeBuildUrl".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace world {

class mapObj final : public engine::CloneableComponent<mapObj> {
 public:
  std::string_view className() const override { return "mapObj"; }

  engine::Ref<engine::SceneObject> nightObj;
  engine::Ref<engine::SceneObject> homeBuilding;
  engine::Ref<engine::SceneObject> flag;
  bool isNight = true;
  std::string homeBuildUrl;

  // The night overlay shows exactly at night; the first active NPC cars get their
  // lights (1 on, 0 off) and the first active home building its night look. The
  // state is kept even without an overlay, for a home building loaded later.
  void SetDayOrNight(bool value);
  void SetFlag(const std::string& url);
  void SetFlagPole(const std::string& url);
  void SetHomeBuilding(const std::string& url);

  // The URL whose load is under way, if any.
  const std::optional<std::string>& pendingHomeBuildUrl() const { return pending_.url; }

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  void OnHomeBuildingLoaded(uint64_t generation, engine::SceneObject* loaded);
  void ClearHomeBuilding();

  // The load under way. A copy of the map starts with none: the load belongs to the
  // original.
  struct PendingLoad {
    std::optional<std::string> url;
    // Bumped by every request that supersedes the one loading.
    uint64_t generation = 0;
    PendingLoad() = default;
    PendingLoad(const PendingLoad&) {}
    PendingLoad& operator=(const PendingLoad&) { return *this; }
  };

  std::string nightPath_, homeBuildingPath_, flagPath_;
  PendingLoad pending_;
};

}  // namespace world
