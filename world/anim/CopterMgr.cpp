/*
 * Reads the flight data of a template into fixed storage, keeping the present value of whatever
 * the template leaves out.
 */
#include "world/anim/CopterMgr.h"

#include <nlohmann/json.hpp>

void CopterMgr::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  posNum = fields.value("posNum", posNum);
  auto it = fields.find("configList");
  if (it == fields.end() || !it->is_array()) return;
  // The list has two entries; a template's extra ones are ignored.
  for (size_t i = 0; i < configList.size() && i < it->size(); ++i) {
    const auto& entry = (*it)[i];
    // A malformed entry is skipped without shifting the next one, and a position needs exactly two
    // numbers to be taken.
    if (!entry.is_object()) continue;
    if (auto pos = entry.find("pos"); pos != entry.end() && pos->is_array() && pos->size() == 2)
      configList[i].pos = {(*pos)[0].get<float>(), (*pos)[1].get<float>()};
    configList[i].time = entry.value("time", configList[i].time);
  }
}
