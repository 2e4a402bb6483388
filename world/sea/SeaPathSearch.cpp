/*
 * Searches a flat array of cells best-first and keeps each discovered cell's parent, from which
 * the route is read back. Changing the grid or the obstacles only marks state as out of date; the
 * next Search places the region, rebuilds the obstacle bits when needed and then expands cells
 * from the heap. Obstacle edits made after a search therefore leave its result readable until the
 * next one.
 */
#include "world/sea/SeaPathSearch.h"

#include <algorithm>

#include "platform/engine/core/Log.h"

namespace world {
namespace {

struct HeapOrder {
  // std heaps keep the largest on top; the smallest key must come out first.
  template <typename E>
  bool operator()(const E& a, const E& b) const {
    return a.key > b.key;
  }
};

std::int64_t Distance(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  return (ax > bx ? ax - bx : bx - ax) + (ay > by ? ay - by : by - ay);
}

}  // namespace

void SeaPathSearch::SetGrid(int mapWidth, int mapHeight) {
  if (mapWidth == mapWidth_ && mapHeight == mapHeight_) return;
  mapWidth_ = mapWidth;
  mapHeight_ = mapHeight;
  regionValid_ = false;
  searched_ = false;
}

void SeaPathSearch::AddObstacle(Cell cell) {
  obstacles_.push_back(cell);
  obstacleBitsStale_ = true;
}

void SeaPathSearch::ClearObstacles() {
  obstacles_.clear();
  obstacleBitsStale_ = true;
}

bool SeaPathSearch::PlaceRegion(Cell start) {
  // A step only ever moves toward the inside on the coordinates it tests, so the
  // reachable cells are the box around the grid's cells and the start.
  const std::int64_t w = mapWidth_, h = mapHeight_;
  // With mapWidth 3, mapHeight 2 and a start at (4, 0), x spans -2 to 4 and y spans -1 to 1: 7
  // columns by 3 rows, 21 cells.
  std::int64_t x0 = std::min<std::int64_t>(start.x, 1 - w), x1 = std::max<std::int64_t>(start.x, w - 1);
  std::int64_t y0 = std::min<std::int64_t>(start.y, 1 - h), y1 = std::max<std::int64_t>(start.y, h - 1);
  auto cols = static_cast<std::uint64_t>(x1 - x0 + 1), rows = static_cast<std::uint64_t>(y1 - y0 + 1);
  // Each side is tested alone first, since the product of two sides near 2^32 would wrap in 64
  // bits and could pass the limit.
  if (cols > kMaxCells || rows > kMaxCells || cols * rows > kMaxCells) {
    engine::Log::Errorf("sea path search: a {} by {} grid from ({}, {}) spans more than {} cells", mapWidth_, mapHeight_,
                        start.x, start.y, kMaxCells);
    return false;
  }
  if (regionValid_ && x0 == x0_ && y0 == y0_ && cols == cols_ && rows == rows_) return true;
  x0_ = x0;
  y0_ = y0;
  cols_ = static_cast<std::uint32_t>(cols);
  rows_ = static_cast<std::uint32_t>(rows);
  regionValid_ = true;
  size_t cells = static_cast<size_t>(cols * rows);
  // Old values may remain in these two arrays: a cell's cost and parent are read only after the
  // current search has discovered it and written both.
  cost_.resize(cells);
  parent_.resize(cells);
  blocked_.assign((cells + 63) / 64, 0);
  visited_.resize(blocked_.size());
  // A moved or resized region gives cells other indices, so the bits have to be set again even
  // when the obstacles are the same.
  obstacleBitsStale_ = true;
  return true;
}

void SeaPathSearch::BuildObstacleBits() {
  std::fill(blocked_.begin(), blocked_.end(), 0);
  // Obstacles outside the region have no index and are passed over. Index 70 lands in word 1, bit
  // 6.
  for (Cell cell : obstacles_)
    if (auto index = IndexOf(cell)) blocked_[*index >> 6] |= std::uint64_t{1} << (*index & 63);
  obstacleBitsStale_ = false;
}

std::optional<std::uint32_t> SeaPathSearch::IndexOf(Cell cell) const {
  if (!regionValid_) return std::nullopt;
  std::int64_t dx = cell.x - x0_, dy = cell.y - y0_;
  if (dx < 0 || dy < 0 || dx >= cols_ || dy >= rows_) return std::nullopt;
  // With x0 = -2, y0 = -1 and 7 columns, cell (1, 1) gives 2 * 7 + 3 = 17; CellAt turns 17 back
  // with 17 % 7 = 3 and 17 / 7 = 2.
  return static_cast<std::uint32_t>(dy * cols_ + dx);
}

Cell SeaPathSearch::CellAt(std::uint32_t index) const {
  return {static_cast<int>(x0_ + index % cols_), static_cast<int>(y0_ + index / cols_)};
}

bool SeaPathSearch::Discovered(std::uint32_t index) const {
  // Obstacles are marked visited up front so the loop needs one test; only the
  // start can be both.
  if (!((visited_[index >> 6] >> (index & 63)) & 1u)) return false;
  return !Blocked(index) || CellAt(index) == start_;
}

bool SeaPathSearch::Search(Cell start, Cell end) {
  // Cleared before any early return, so a refused search leaves Path empty and Parent without an
  // answer.
  searched_ = false;
  found_ = false;
  discovered_ = 0;
  start_ = start;
  end_ = end;
  if (!PlaceRegion(start)) return false;
  if (obstacleBitsStale_) BuildObstacleBits();

  const std::uint32_t startIndex = *IndexOf(start);
  std::uint32_t endIndex = startIndex;
  // An end equal to the start skips the obstacle test: it succeeds even on a blocked cell, and
  // Path then holds that one cell.
  if (!(end == start)) {
    auto index = IndexOf(end);
    if (!index || Blocked(*index)) return false;
    endIndex = *index;
  }
  searched_ = true;

  std::copy(blocked_.begin(), blocked_.end(), visited_.begin());
  heap_.clear();
  freeSlots_.clear();
  std::uint32_t nextSlot = 0;
  auto takeSlot = [&]() -> std::uint32_t {
    if (freeSlots_.empty()) return nextSlot++;
    std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  };
  const std::int64_t ex = end.x, ey = end.y, w = mapWidth_, h = mapHeight_;

  visited_[startIndex >> 6] |= std::uint64_t{1} << (startIndex & 63);
  cost_[startIndex] = 0;
  parent_[startIndex] = startIndex;
  discovered_ = 1;
  // The estimate sits above the slot, so one integer comparison orders by f and then by slot: f 5
  // in slot 3 comes before f 5 in slot 4, and both before f 6 in slot 0. A single entry is already
  // a heap.
  heap_.push_back({static_cast<std::uint64_t>(Distance(start.x, start.y, ex, ey)) << 32 | takeSlot(), startIndex});

  const std::int64_t cols = cols_;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), HeapOrder{});
    const Entry top = heap_.back();
    heap_.pop_back();
    // Freed before the neighbours are tried, so the first new one reuses it. The start holds slot
    // 0; its first neighbour gets 0 again, the next ones 1 and 2. Freeing later would change how
    // ties fall.
    freeSlots_.push_back(static_cast<std::uint32_t>(top.key & 0xFFFFFFFFu));
    const std::uint32_t cur = top.cell;
    if (cur == endIndex) break;

    const std::int64_t x = x0_ + cur % cols_, y = y0_ + cur / cols_;
    // These tests also keep visit inside the arrays, which it does not check itself: an allowed y
    // + 1 is at most h - 1, and the region covers that row.
    const bool up = y + 1 < h, down = y - 1 > -h, left = x - 1 > -w, right = x + 1 < w;
    const std::int32_t g = cost_[cur] + 1;
    auto visit = [&](std::int64_t dx, std::int64_t dy) {
      // One row up is cols further on, so with 7 columns the up-left neighbour is at cur + 6.
      auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(cur) + dy * cols + dx);
      std::uint64_t& word = visited_[n >> 6];
      std::uint64_t bit = std::uint64_t{1} << (n & 63);
      if (word & bit) return;
      word |= bit;
      cost_[n] = g;
      parent_[n] = cur;
      ++discovered_;
      // A diagonal step costs 1 but can cut the distance by 2, so f may fall along a route: from
      // (0, 0) to (2, 2) it starts at 4 and is 1 + 2 = 3 at (1, 1).
      auto f = static_cast<std::uint64_t>(g + Distance(x + dx, y + dy, ex, ey));
      heap_.push_back({f << 32 | takeSlot(), n});
      std::push_heap(heap_.begin(), heap_.end(), HeapOrder{});
    };
    if (up) visit(0, 1);
    if (up && left) visit(-1, 1);
    if (up && right) visit(1, 1);
    if (right) visit(1, 0);
    if (left) visit(-1, 0);
    if (down) visit(0, -1);
    if (down && left) visit(-1, -1);
    if (down && right) visit(1, -1);
  }
  found_ = Discovered(endIndex);
  return found_;
}

std::optional<Cell> SeaPathSearch::Parent(Cell cell) const {
  if (!searched_) return std::nullopt;
  auto index = IndexOf(cell);
  if (!index || !Discovered(*index)) return std::nullopt;
  return CellAt(parent_[*index]);
}

std::vector<Cell> SeaPathSearch::Path() const {
  std::vector<Cell> path;
  if (!found_) return path;
  auto index = *IndexOf(end_);
  const auto startIndex = *IndexOf(start_);
  // The walk ends because a parent is always discovered before its child, so the chain leads back
  // to the start.
  while (index != startIndex) {
    path.push_back(CellAt(index));
    index = parent_[index];
  }
  path.push_back(start_);
  return path;
}

}  // namespace world
