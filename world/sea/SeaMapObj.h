#pragma once
// The root of a sea map: the grid's half sizes, the ship, the containers of the
// sea NPCs and of the random-event markers, the blocked cells, the positions where
// the ship stops for an NPC, and the path search over the grid.
//
// Stop positions keep their entries in slots: a new entry takes the most recently
// freed slot (freed slots form a stack) or else the next one at the end, and they
// are looked through in slot order, which decides which NPC a shared cell stops for.
//
// Template fields: "mapWidth", "mapHeight", and "player", "npc", "randomEvent"
// (paths below the map's object).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/SceneObject.h"
#include "world/sea/Cell.h"
#include "world/sea/SeaPathSearch.h"
#include "world/sea/ShipDir.h"

namespace world {

class SeaMapObj final : public engine::CloneableComponent<SeaMapObj> {
 public:
  std::string_view className() const override { return "SeaMapObj"; }

  engine::Ref<engine::SceneObject> player;
  engine::Ref<engine::SceneObject> npc;
  engine::Ref<engine::SceneObject> randomEvent;
  int mapWidth = 0;
  int mapHeight = 0;
  engine::Ref<ShipDir> ship;

  // False when the id already has a stop.
  bool AddStopMovePos(int x, int y, std::string npcId);
  // Whether a stop was removed (false when the id had none).
  bool RemoveStopMovePos(std::string_view npcId);
  // The first stop (in slot order) on the cell: removed when clear, "StopNpc" raised
  // for its id, true. False when no stop is on the cell.
  bool CheckPos(int dirx, int diry, bool clear);
  void dispaterStopNpc(std::string_view npcId);
  // Stops in slot order (tests and the grid dump).
  std::vector<std::pair<std::string, Cell>> stops() const;

  void AddObstacle(int x, int y);
  void CleareObstacle();
  const std::vector<Cell>& obstacle() const { return search_.obstacles(); }

  // The search; ClearSearchPath forgets the last one.
  void ClearSearchPath();
  bool AStarSearchPath(Cell startPos, Cell endPos);
  // The parent of a cell the last search discovered (the start is its own).
  std::optional<Cell> GetPathData(Cell key) const;
  // The last successful search's cells, destination first, start last.
  std::vector<Cell> Path() const { return search_.Path(); }
  static int GetHeuristic(Cell posA, Cell posB);

  void SetShipDir(int dx, int dy, int tx, int ty);
  // Shows the marker at index where the ship is and hides the others; an index
  // outside the markers hides them all.
  void ShowRandomEvent(int index);
  static bool isInPos(int sx, int sy, int tx, int ty) { return sx == tx && sy == ty; }

  // The grid as text, with the stops and a path (destination first).
  std::string Dump(const std::vector<Cell>& path = {}) const;

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  struct Stop {
    std::string npcId;
    Cell cell;
    bool used = false;
  };
  std::optional<std::vector<Stop>> stopMoveList_;  // none until the first stop
  std::vector<size_t> freeStopSlots_;
  SeaPathSearch search_;
  std::string playerPath_, npcPath_, randomEventPath_;
};

}  // namespace world
