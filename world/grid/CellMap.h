#pragma once
// A rectangular world grid stored row by row: cell (x, y) sits at y * Width + x in
// four parallel arrays (terrain type, city number, extension number, mask number).
//
// CellNum is set by the caller and CreateCell allocates for it; the two can drift
// apart (Reset keeps the arrays, CellNum may be changed afterwards), so every read
// and write is checked against the grid's bounds and against the length of the
// array it touches. Outside either, reads give 0 or none and writes are ignored.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/core/Math.h"
#include "world/grid/CellInfo.h"
#include "world/grid/Size.h"

class CellMap {
 public:
  // Grids above this many cells are refused.
  static constexpr std::uint64_t kMaxCells = 16'777'216;

  CellMap() { Reset(); }

  // CellSize and CellNum become 0 by 0; the arrays are kept.
  void Reset();
  // Allocates the four arrays with CellNum.Width * CellNum.Height zeroed entries.
  // A count above kMaxCells is refused with an error and leaves no cells, so no
  // access reads the old arrays through the new size.
  bool CreateCell();

  // The cell's position in the arrays, or -1 outside the grid.
  std::int64_t GetPos(int posX, int posY) const;

  std::uint16_t GetMaskID(int posX, int posY) const;
  void SetMaskID(int posX, int posY, std::uint16_t maskID);

  std::optional<CellInfo> GetCell(int posX, int posY) const;
  // The cell under a point, its coordinates truncated toward zero ((1.9, -0.5)
  // reads (1, 0)). Non-finite points and points beyond the int range read none.
  std::optional<CellInfo> GetCell(engine::Vector2 cellPoint) const;
  // Unpacks a cell id (see CellInfo::ID) into the cell.
  void SetCell(int x, int y, int id);

  Size CellSize;
  Size CellNum;
  std::vector<std::uint8_t> typeIDs;
  std::vector<std::uint8_t> cityIDs;
  std::vector<std::uint16_t> extendIDs;
  std::vector<std::uint16_t> maskIDs;

 private:
  // The cell's position when the grid holds it and every array is long enough.
  std::optional<size_t> Index(int posX, int posY) const;
};
