/*
 * Reads the settings from JSON; a field that is missing or of the wrong type leaves the current
 * value alone, and the two float fields accept whole numbers too.
 */
#include "platform/engine/effects/ParticleSystem.h"

#include <nlohmann/json.hpp>

namespace engine {

void ParticleSystem::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  if (auto it = fields.find("simulationSpeed"); it != fields.end() && it->is_number())
    simulationSpeed_ = it->get<float>();
  if (auto it = fields.find("duration"); it != fields.end() && it->is_number()) duration_ = it->get<float>();
  if (auto it = fields.find("loop"); it != fields.end() && it->is_boolean()) loop_ = it->get<bool>();
  if (auto it = fields.find("playOnAwake"); it != fields.end() && it->is_boolean()) playOnAwake_ = it->get<bool>();
}

}  // namespace engine
