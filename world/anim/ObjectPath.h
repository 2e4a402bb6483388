#pragma once
// References between the objects of one template. A template names the object a
// field points at by a path from the component's own object: "" or "." is the
// object itself, "a/b" lies below it, and each leading "../" steps up to the parent
// ("../wp1" is a sibling). Paths survive cloning, so a component resolves its
// references when it starts, in whichever copy of the template it lives.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "platform/engine/tween/Ease.h"

namespace engine {
class SceneObject;
}

namespace world {

// The object at the path, or none (a path that leaves the tree or names no child).
engine::SceneObject* ResolveObjectPath(engine::SceneObject* from, std::string_view path);

// An ease curve by its name ("Linear", "InOutQuad", ...); false for an unknown name.
bool ParseEase(std::string_view name, engine::Ease& ease);

// Reads an optional ease field: a name or the curve's number; the fallback for an
// absent field, and with an error logged for one that names no curve.
engine::Ease ReadEase(const nlohmann::json& fields, std::string_view key, engine::Ease fallback,
                      std::string_view owner);

}  // namespace world
