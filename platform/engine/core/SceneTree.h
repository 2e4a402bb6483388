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
#include <stdexcept>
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

// Trees nest at most this deep (the root is level 1): far above real content, low
// enough that every pass over a tree stays well inside the stack.
inline constexpr int kMaxSceneTreeDepth = 1000;

// A description that cannot be built: not JSON (the message keeps the parser's line
// and column), or nested too deep.
class SceneTreeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a scene file or a template. Nesting is capped well above what
// kMaxSceneTreeDepth levels of objects need. Throws SceneTreeError.
nlohmann::json ParseSceneJson(std::string_view text);

// Builds a detached tree, without recursion; unknown component types and malformed
// entries are logged as errors and skipped. Throws SceneTreeError (before anything
// is built) for a tree deeper than kMaxSceneTreeDepth, and nlohmann::json::exception
// for a description that is not an object.
std::unique_ptr<SceneObject> BuildSceneTree(const nlohmann::json& description, const AssetResolver& assets);

// Builds every tree of a scene file into the running engine's scene. False (with an
// error logged, naming the line and column or the reason) when the text is not a
// scene file or a tree cannot be built; then nothing is added.
bool BuildScene(std::string_view sceneJson, const AssetResolver& assets);

}  // namespace engine
