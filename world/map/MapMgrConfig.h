#pragma once
// What the scripts say about a city map: its template and its size and zoom
// limits in world units (the scales are orthographic half-heights). Scripts see it
// as MapMgr.MapConfig; the map manager keeps the last one requested and hands it
// to the city camera.

#include <string>

namespace world {

struct MapMgrConfig {
  std::string url;
  float mapWidth = 0;
  float mapHeight = 0;
  float minScale = 0;
  float maxScale = 0;
  float minScaleExtremity = 0;
  float maxScaleExtremity = 0;
  float defaultScale = 0;

  bool operator==(const MapMgrConfig&) const = default;
};

}  // namespace world
