#include "world/sea/ShipDir.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"
#include "world/sea/detail/ScenePath.h"

namespace world {

int ShipDir::HeadingOf(int dx, int dy) {
  // Indexed [sign x + 1][sign y + 1].
  static constexpr int kTable[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
  auto sign = [](int v) { return v < 0 ? 0 : v > 0 ? 2 : 1; };
  return kTable[sign(dx)][sign(dy)];
}

void ShipDir::SetShipDir(int curx, int cury, int targetx, int targety) {
  if (shipEffect.size() != 8) {
    // A ship built with the wrong visuals would say so at every waypoint.
    if (!loggedWrongVisuals_) engine::Log::Error(kWrongVisuals);
    loggedWrongVisuals_ = true;
    return;
  }
  // Differences of ints may not fit an int; only their signs count.
  auto sign = [](long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  int index = HeadingOf(sign(static_cast<long long>(targetx) - curx), sign(static_cast<long long>(targety) - cury));
  if (index >= 0) SetShipEffect(index);
}

void ShipDir::SetShipEffect(int index) {
  for (auto& effect : shipEffect)
    if (effect) effect->SetActive(false);
  if (index >= 0 && index < static_cast<int>(shipEffect.size()) && shipEffect[index])
    shipEffect[index]->SetActive(true);
}

void ShipDir::Awake() {
  if (effectPaths_.empty()) return;
  shipEffect.clear();
  for (auto& path : effectPaths_) shipEffect.emplace_back(detail::ResolvePath(*this, path));
}

void ShipDir::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  effectPaths_.clear();
  if (auto it = fields.find("shipEffect"); it != fields.end() && it->is_array())
    for (auto& path : *it)
      if (path.is_string()) effectPaths_.push_back(path.get<std::string>());
}

}  // namespace world
