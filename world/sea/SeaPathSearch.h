#pragma once
// The sea map's path search over an integer grid. The grid holds the cells with
// -mapWidth < x < mapWidth and -mapHeight < y < mapHeight, less the obstacles.
//
// The result is fixed to the last detail, ties included, because ships must sail
// the same cells on every build:
//  - the start is entered with estimate h(start); every cell is settled the first
//    time it is discovered (its cost and parent never change), each step costs 1,
//    diagonals included, and the estimate is f = g + |dx| + |dy| to the end;
//  - the open set is taken from lowest f first; among equal f the entry in the
//    lowest slot wins, where a new entry takes the most recently freed slot (freed
//    slots form a stack) or else the next unused one;
//  - neighbours are tried up, up-left, up-right, right, left, down, down-left,
//    down-right; only the coordinates a step changes are tested against the
//    bounds, and diagonals may cut corners between two blocked cells;
//  - the search stops when the end is taken from the open set or the open set
//    runs empty, and succeeds when the end was discovered.
// An end that is blocked or cannot be reached by any step (off the grid) and is not
// the start answers false at once: the full search would flood and answer the same.
//
// The open set is a binary heap keyed (f, slot), with slots handed out exactly as
// above, so it yields the cell the lowest-f-first-slot rule picks; an entry's f
// never changes once it is in. Costs and parents live in flat arrays over the cells
// a search can reach, with bitmaps for obstacles and discovered cells; the buffers
// are kept from search to search.
//
// The start itself is never tested: a start off the grid (a ship placed on the
// border) may walk along the coordinate that is out of range, so the arrays span
// the grid and the start. More than kMaxCells such cells are refused with an error.

#include <cstdint>
#include <optional>
#include <vector>

#include "world/sea/Cell.h"

namespace world {

class SeaPathSearch {
 public:
  static constexpr std::uint64_t kMaxCells = 16'777'216;

  // Half sizes of the grid, in cells.
  void SetGrid(int mapWidth, int mapHeight);
  int mapWidth() const { return mapWidth_; }
  int mapHeight() const { return mapHeight_; }

  // Blocked cells; adding one twice is harmless.
  void AddObstacle(Cell cell);
  void ClearObstacles();
  const std::vector<Cell>& obstacles() const { return obstacles_; }

  bool Search(Cell start, Cell end);

  // The parent of a cell the last search discovered (the start is its own), or none.
  // A search that answered false at once discovered nothing.
  std::optional<Cell> Parent(Cell cell) const;
  // The last successful search's path from the end back to the start, each cell
  // once; empty after a failed search.
  std::vector<Cell> Path() const;
  // Cells the last search discovered, the start included (0 after an early false).
  std::uint64_t discoveredCount() const { return discovered_; }

 private:
  struct Entry {
    std::uint64_t key;  // f << 32 | slot
    std::uint32_t cell;
  };

  bool PlaceRegion(Cell start);
  void BuildObstacleBits();
  std::optional<std::uint32_t> IndexOf(Cell cell) const;
  Cell CellAt(std::uint32_t index) const;
  bool Blocked(std::uint32_t index) const { return (blocked_[index >> 6] >> (index & 63)) & 1u; }
  bool Discovered(std::uint32_t index) const;

  int mapWidth_ = 0;
  int mapHeight_ = 0;
  std::vector<Cell> obstacles_;
  bool obstacleBitsStale_ = true;

  // The cells a search can reach: [x0, x0 + cols) by [y0, y0 + rows).
  std::int64_t x0_ = 0, y0_ = 0;
  std::uint32_t cols_ = 0, rows_ = 0;
  bool regionValid_ = false;

  std::vector<std::uint64_t> blocked_;
  std::vector<std::uint64_t> visited_;  // discovered cells and the obstacles
  std::vector<std::int32_t> cost_;
  std::vector<std::uint32_t> parent_;
  std::vector<Entry> heap_;
  std::vector<std::uint32_t> freeSlots_;

  bool searched_ = false;
  bool found_ = false;
  Cell start_, end_;
  std::uint64_t discovered_ = 0;
};

}  // namespace world
