/*
 * Turns cell coordinates into a position in four parallel arrays and packs or unpacks a cell's
 * numbers there. GetPos checks the coordinates against CellNum, Index adds the check against the
 * array lengths, and the cell and mask accessors all go through Index. CellNum has to be set
 * before CreateCell, which sizes the arrays from it.
 */
#include "world/grid/CellMap.h"

#include <cmath>
#include <limits>

#include "platform/engine/core/Log.h"

void CellMap::Reset() {
  CellSize = Size();
  CellNum = Size();
}

bool CellMap::CreateCell() {
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
  std::uint64_t count = std::uint64_t{CellNum.Width} * CellNum.Height;
  if (count > kMaxCells) {
    engine::Log::Errorf("CellMap: {} by {} cells is more than the {} a map may hold", CellNum.Width, CellNum.Height, kMaxCells);
    typeIDs.clear();
    cityIDs.clear();
    extendIDs.clear();
    maskIDs.clear();
    return false;
  }
  typeIDs.assign(count, 0);
  cityIDs.assign(count, 0);
  extendIDs.assign(count, 0);
  maskIDs.assign(count, 0);
  return true;
}

std::int64_t CellMap::GetPos(int posX, int posY) const {
  // Negatives are tested first, since the cast would turn -1 into 4294967295. Checking x on its
  // own matters too: x equal to Width would otherwise land on the first cell of the next row.
  if (posX < 0 || posY < 0 || static_cast<std::uint32_t>(posX) >= CellNum.Width || static_cast<std::uint32_t>(posY) >= CellNum.Height)
    return -1;
  return std::int64_t{posY} * CellNum.Width + posX;
}

std::optional<size_t> CellMap::Index(int posX, int posY) const {
  std::int64_t pos = GetPos(posX, posY);
  if (pos < 0) return std::nullopt;
  auto index = static_cast<std::uint64_t>(pos);
  // The arrays are public and can differ in length, so each one is checked.
  if (index >= typeIDs.size() || index >= cityIDs.size() || index >= extendIDs.size() || index >= maskIDs.size())
    return std::nullopt;
  return static_cast<size_t>(index);
}

std::uint16_t CellMap::GetMaskID(int posX, int posY) const {
  auto index = Index(posX, posY);
  return index ? maskIDs[*index] : 0;
}

void CellMap::SetMaskID(int posX, int posY, std::uint16_t maskID) {
  if (auto index = Index(posX, posY)) maskIDs[*index] = maskID;
}

std::optional<CellInfo> CellMap::GetCell(int posX, int posY) const {
  auto index = Index(posX, posY);
  if (!index) return std::nullopt;
  CellInfo cell;
  cell.typeID = typeIDs[*index];
  cell.cityID = cityIDs[*index];
  cell.ExtendID = extendIDs[*index];
  return cell;
}

namespace {

// Truncation toward zero, or none where the conversion to int is not defined.
std::optional<int> TruncatedInt(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  double truncated = std::trunc(static_cast<double>(value));
  // Casting a double outside the int range is undefined. The comparison is made in double because
  // it holds both int limits exactly, while a float would round the upper one to 2147483648.
  if (truncated < std::numeric_limits<int>::min() || truncated > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(truncated);
}

}  // namespace

std::optional<CellInfo> CellMap::GetCell(engine::Vector2 cellPoint) const {
  auto x = TruncatedInt(cellPoint.x);
  auto y = TruncatedInt(cellPoint.y);
  if (!x || !y) return std::nullopt;
  return GetCell(*x, *y);
}

void CellMap::SetCell(int x, int y, int id) {
  auto index = Index(x, y);
  if (!index) return;
  // Unsigned bits make the shifts plain: 328195 (5 * 65536 + 2 * 256 + 3) gives type 3, city 2,
  // extension 5, and -1 gives 255, 255, 65535. The mask is left alone.
  auto bits = static_cast<std::uint32_t>(id);
  typeIDs[*index] = static_cast<std::uint8_t>(bits & 0xFFu);
  cityIDs[*index] = static_cast<std::uint8_t>((bits >> 8) & 0xFFu);
  extendIDs[*index] = static_cast<std::uint16_t>(bits >> 16);
}
