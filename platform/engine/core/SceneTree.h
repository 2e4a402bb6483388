#pragma once
// Scene trees described as JSON: the first scene of a content root and the object
// templates inside bundles share this form.
//
//   { "name": "GameManager", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Tessaro.Main", "enabled": true, ...fields } ],
//     "children": [ ...trees ] }
//
// Component types are looked up in the component registry; the remaining keys of a
// component entry are handed to its Deserialize. A scene file is
// { "objects": [ ...trees ] }.

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

// Resolves the asset references a description makes ("bundle@asset").
class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  virtual Object* Resolve(std::string_view reference) const = 0;
};

class NoAssets final : public AssetResolver {
 public:
  Object* Resolve(std::string_view) const override { return nullptr; }
};

// Builds a detached tree; unknown component types and malformed entries are logged
// as errors and skipped. Throws nlohmann::json::exception only for a description
// that is not an object.
std::unique_ptr<SceneObject> BuildSceneTree(const nlohmann::json& description, const AssetResolver& assets);

// Builds every tree of a scene file into the running engine's scene. False (with an
// error logged) when the text is not a scene file.
bool BuildScene(std::string_view sceneJson, const AssetResolver& assets);

}  // namespace engine
