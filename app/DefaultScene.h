#pragma once
// The first scene of a content root without scene.json: the host object
// "GameManager" carrying the start component, and the socket host.

#include <string_view>

namespace app {

std::string_view DefaultSceneJson();

}  // namespace app
