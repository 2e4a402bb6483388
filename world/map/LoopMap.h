#pragma once
// An endless background: four tiles of mapWidth x mapHeight world units kept as the
// 2 x 2 block whose lower-left tile holds the component's object. Only with exactly
// four live tiles and positive sizes; otherwise it does nothing. Main thread only.
//
// Template fields: "baseMaps" (paths below the object, or from the scene's root with
// a leading '/'), "mapWidth", "mapHeight".

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace world {

class LoopMap final : public engine::CloneableComponent<LoopMap> {
 public:
  std::string_view className() const override { return "LoopMap"; }

  std::vector<engine::Ref<engine::SceneObject>> baseMaps;
  float mapWidth = 37.315f;
  float mapHeight = 24.875f;
  // The last tile position computed (z stays 0).
  engine::Vector3 vec{0, 0, 0};

  // Places the tiles around the object's world position now.
  void Follow();

  void Awake() override;
  void Start() override;
  void Update() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  bool Ready() const;
  void Place(size_t tile, float x, float y);

  std::vector<std::string> paths_;
};

}  // namespace world
