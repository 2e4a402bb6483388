#pragma once
// The first scene of a content root without scene.json: the host object
// "GameManager" carrying the start component, the socket host, and the map
// manager "mapMgr" with its three cameras (switched off until a map is shown).

#include <string_view>

namespace app {

std::string_view DefaultSceneJson();

}  // namespace app
