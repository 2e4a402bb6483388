/*
 * Keeps the ship's stops in reusable slots and leaves blocked cells and path finding to the search
 * object. Obstacles must be in place before a search, and the path is read after it succeeds.
 * CheckPos matches a cell against the stops and passes the id found to the scripts. Deserialize
 * only stores the scene paths; Awake turns them into object references.
 */
#include "world/sea/SeaMapObj.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Transform.h"
#include "world/sea/SeaEvents.h"
#include "world/sea/SeaGridDump.h"
#include "world/sea/detail/ScenePath.h"

namespace world {

bool SeaMapObj::AddStopMovePos(int x, int y, std::string npcId) {
  if (!stopMoveList_) stopMoveList_.emplace();
  for (auto& stop : *stopMoveList_)
    if (stop.used && stop.npcId == npcId) return false;
  Stop stop{std::move(npcId), {x, y}, true};
  if (!freeStopSlots_.empty()) {
    (*stopMoveList_)[freeStopSlots_.back()] = std::move(stop);
    freeStopSlots_.pop_back();
  } else {
    stopMoveList_->push_back(std::move(stop));
  }
  return true;
}

bool SeaMapObj::RemoveStopMovePos(std::string_view npcId) {
  if (!stopMoveList_) return false;
  for (size_t slot = 0; slot < stopMoveList_->size(); ++slot) {
    auto& stop = (*stopMoveList_)[slot];
    if (stop.used && stop.npcId == npcId) {
      // The entry is emptied rather than erased: erasing would shift later slots and make the
      // numbers in the free list wrong.
      stop = Stop{};
      freeStopSlots_.push_back(slot);
      return true;
    }
  }
  return false;
}

bool SeaMapObj::CheckPos(int dirx, int diry, bool clear) {
  if (!stopMoveList_) return false;
  for (auto& stop : *stopMoveList_) {
    if (!stop.used || !(stop.cell == Cell{dirx, diry})) continue;
    std::string id = stop.npcId;  // the entry may go before the scripts hear of it
    // Removed before the event is raised, so a handler that adds a stop for the same id is not
    // refused as a duplicate.
    if (clear) RemoveStopMovePos(id);
    dispaterStopNpc(id);
    // The loop must end here, since a handler that adds a stop may reallocate the list being
    // walked.
    return true;
  }
  return false;
}

void SeaMapObj::dispaterStopNpc(std::string_view npcId) {
  if (auto* target = FindSeaEventTarget()) target->dispaterStopNpc(npcId);
}

std::vector<std::pair<std::string, Cell>> SeaMapObj::stops() const {
  std::vector<std::pair<std::string, Cell>> out;
  if (stopMoveList_)
    for (auto& stop : *stopMoveList_)
      if (stop.used) out.emplace_back(stop.npcId, stop.cell);
  return out;
}

void SeaMapObj::AddObstacle(int x, int y) { search_.AddObstacle({x, y}); }
void SeaMapObj::CleareObstacle() { search_.ClearObstacles(); }

void SeaMapObj::ClearSearchPath() {
  // Every search starts afresh; nothing of the last one is read before the next.
}

bool SeaMapObj::AStarSearchPath(Cell startPos, Cell endPos) {
  // The half sizes are public fields that can change between searches, so the grid is set anew
  // each time.
  search_.SetGrid(mapWidth, mapHeight);
  return search_.Search(startPos, endPos);
}

std::optional<Cell> SeaMapObj::GetPathData(Cell key) const { return search_.Parent(key); }

// Steps along x plus steps along y: from (1, 2) to (4, -2) it is 3 + 4 = 7.
int SeaMapObj::GetHeuristic(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

void SeaMapObj::SetShipDir(int dx, int dy, int tx, int ty) {
  // Looked up on first use and then kept, so replacing the player elsewhere than in Awake needs a
  // reset of this reference too.
  if (!ship && player) ship = player->GetComponent<ShipDir>();
  if (ship) ship->SetShipDir(dx, dy, tx, ty);
}

void SeaMapObj::ShowRandomEvent(int index) {
  if (!randomEvent || !player) return;
  // The marker goes where the ship is in the world, whichever parents the two have.
  const engine::Vector3 at = player->transform()->position();
  const auto& markers = randomEvent->children();
  for (size_t i = 0; i < markers.size(); ++i) {
    engine::SceneObject* marker = markers[i].get();
    // A destroyed marker is passed over but still counts, so the indexes of those after it stay
    // the same.
    if (marker->destroyed()) continue;
    if (index >= 0 && static_cast<size_t>(index) == i) {
      // Moved before it is activated, so it does not become active at its old place.
      marker->transform()->setPosition(at);
      marker->SetActive(true);
    } else {
      marker->SetActive(false);
    }
  }
}

std::string SeaMapObj::Dump(const std::vector<Cell>& path) const {
  std::vector<Cell> stopCells;
  for (auto& [id, cell] : stops()) stopCells.push_back(cell);
  return DumpSeaGrid(mapWidth, mapHeight, obstacle(), stopCells, path);
}

void SeaMapObj::Awake() {
  if (!playerPath_.empty()) player = detail::ResolvePath(*this, playerPath_);
  if (!npcPath_.empty()) npc = detail::ResolvePath(*this, npcPath_);
  if (!randomEventPath_.empty()) randomEvent = detail::ResolvePath(*this, randomEventPath_);
  // The kept component may belong to the player before; the next SetShipDir looks it up on the new
  // one.
  if (!playerPath_.empty()) ship.reset();
}

void SeaMapObj::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  // A missing field or a value such as 12.5 leaves the present size.
  if (auto it = fields.find("mapWidth"); it != fields.end() && it->is_number_integer()) mapWidth = it->get<int>();
  if (auto it = fields.find("mapHeight"); it != fields.end() && it->is_number_integer()) mapHeight = it->get<int>();
  playerPath_ = detail::ReadPath(fields, "player", playerPath_);
  npcPath_ = detail::ReadPath(fields, "npc", npcPath_);
  randomEventPath_ = detail::ReadPath(fields, "randomEvent", randomEventPath_);
}

}  // namespace world
