#include "app/DefaultScene.h"

namespace app {

// The map manager and its touch dispatcher on "mapMgr", and one camera object per
// map kind. The cameras start switched off: the map manager turns on the one its
// first map needs, so until then the scripts' own views keep the main camera.
std::string_view DefaultSceneJson() {
  return R"({
  "objects": [
    { "name": "GameManager", "components": [ { "type": "Tessaro.Main" } ] },
    { "name": "clientPelloApp", "components": [ { "type": "clientPelloApp" } ] },
    { "name": "mapMgr", "components": [
        { "type": "MapMgr", "mapCamera": "/mapCamera", "seaCamera": "/seaCamera", "racingCamera": "/racingCamera" },
        { "type": "LuaTouchDispatcher" } ] },
    { "name": "mapCamera", "tag": "MainCamera", "active": false, "position": [0, 0, -10],
      "components": [
        { "type": "Camera", "orthographic": true, "orthographicSize": 8 },
        { "type": "BoxCollider2D", "size": [1, 1] },
        { "type": "CameraForMap" } ] },
    { "name": "seaCamera", "tag": "MainCamera", "active": false, "position": [0, 0, -10],
      "components": [
        { "type": "Camera", "orthographic": true, "orthographicSize": 5 },
        { "type": "FogOfWar" },
        { "type": "CameraForSea" } ] },
    { "name": "racingCamera", "tag": "MainCamera", "active": false, "position": [0, 0, -5],
      "components": [
        { "type": "Camera", "orthographic": true, "orthographicSize": 5 },
        { "type": "CameraForRacing" } ] }
  ]
})";
}

}  // namespace app
