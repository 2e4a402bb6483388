/*
 * Reads the tile paths and sizes from the template, turns the paths into objects on waking, lays
 * the tiles out from the world origin on start, and on each update moves them to the grid cell
 * under the object. Positions are computed afresh from the object's position, so no error builds
 * up between frames. Deserialize has to run before Awake, the one place where the paths are
 * resolved.
 */
#include "world/map/LoopMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Transform.h"
#include "world/sea/detail/ScenePath.h"

namespace world {
namespace {

// A difference this small below 0 is the rounding of x / W and a x W, not a real
// step back: the tile it measures from is the one holding the object.
bool AtOrAfter(float delta, float position, float size) {
  // The tolerance grows with the coordinate, as float spacing does: at position 1000 it is about
  // 0.0076 units.
  const float tolerance = 64 * std::numeric_limits<float>::epsilon() * std::max({std::fabs(position), size, 1.0f});
  return delta >= -tolerance;
}

}  // namespace

bool LoopMap::Ready() const {
  // The negated comparisons also turn away a NaN size, which `<= 0` would let through.
  if (baseMaps.size() != 4 || !(mapWidth > 0) || !(mapHeight > 0)) return false;
  return std::all_of(baseMaps.begin(), baseMaps.end(), [](const auto& tile) { return static_cast<bool>(tile); });
}

void LoopMap::Place(size_t tile, float x, float y) {
  vec = {x, y, 0};
  baseMaps[tile]->transform()->setPosition(vec);
}

void LoopMap::Start() {
  if (!Ready()) return;
  Place(0, 0, 0);
  Place(1, mapWidth, 0);
  Place(2, 0, mapHeight);
  Place(3, mapWidth, mapHeight);
}

void LoopMap::Update() { Follow(); }

void LoopMap::Follow() {
  if (!Ready()) return;
  const float W = mapWidth, H = mapHeight;
  const engine::Vector3 at = transform()->position();
  // Floor, not truncation, keeps negative positions right: with W = 37.315, x = -10 gives a = -1,
  // so tile 0 starts at -37.315 and tile 1 at 0.
  const float a = std::floor(at.x / W);
  const float b = std::floor(at.y / H);
  Place(0, a * W, b * H);
  const engine::Vector3 first = baseMaps[0]->transform()->position();
  const bool right = AtOrAfter(at.x - first.x, at.x, W);
  const bool up = AtOrAfter(at.y - first.y, at.y, H);
  Place(1, (right ? a + 1 : a - 1) * W, b * H);
  Place(2, a * W, (up ? b + 1 : b - 1) * H);
  Place(3, (a + 1) * W, (right && up ? b + 1 : b - 1) * H);
}

void LoopMap::Awake() {
  if (paths_.empty()) return;
  baseMaps.clear();
  for (const std::string& path : paths_) baseMaps.emplace_back(detail::ResolvePath(*this, path));
}

void LoopMap::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("baseMaps"); it != fields.end() && it->is_array()) {
    paths_.clear();
    // An entry that is not a string still takes its place, so the later tiles keep their index.
    for (const auto& path : *it) paths_.push_back(path.is_string() ? path.get<std::string>() : std::string());
  }
  mapWidth = fields.value("mapWidth", mapWidth);
  mapHeight = fields.value("mapHeight", mapHeight);
}

}  // namespace world
