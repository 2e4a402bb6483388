#include "app/DefaultScene.h"

namespace app {

std::string_view DefaultSceneJson() {
  return R"({
  "objects": [
    { "name": "GameManager", "components": [ { "type": "Tessaro.Main" } ] },
    { "name": "clientPelloApp", "components": [ { "type": "clientPelloApp" } ] }
  ]
})";
}

}  // namespace app
