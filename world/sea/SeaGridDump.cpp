/*
 * Draws the grid into one flat buffer of marks, then prints it row by row from the top. The bounds
 * start from the map's half sizes and grow to take in the path. Marks are placed by strength, so
 * the order of placing does not change the picture.
 */
#include "world/sea/SeaGridDump.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace world {
namespace {

// Marks by strength: a stronger one is never overwritten.
int Strength(char mark) {
  switch (mark) {
    case 'S': return 5;
    case 'E': return 4;
    case '!': return 3;
    case '*': return 2;
    case '#': return 1;
    default: return 0;
  }
}

}  // namespace

std::string DumpSeaGrid(int mapWidth, int mapHeight, std::span<const Cell> obstacles, std::span<const Cell> stops,
                        std::span<const Cell> path) {
  // The border is left out: a half width of 3 gives x from -2 to 2, five columns.
  std::int64_t x0 = 1 - std::int64_t{mapWidth}, x1 = std::int64_t{mapWidth} - 1;
  std::int64_t y0 = 1 - std::int64_t{mapHeight}, y1 = std::int64_t{mapHeight} - 1;
  if (x0 > x1 || y0 > y1) {  // no cells: only the path, if any
    if (path.empty()) return {};
    // Inverted bounds, so the first path cell sets all four.
    x0 = y0 = INT64_MAX;
    x1 = y1 = INT64_MIN;
  }
  for (Cell cell : path) {
    x0 = std::min<std::int64_t>(x0, cell.x);
    x1 = std::max<std::int64_t>(x1, cell.x);
    y0 = std::min<std::int64_t>(y0, cell.y);
    y1 = std::max<std::int64_t>(y1, cell.y);
  }
  const std::int64_t cols = x1 - x0 + 1, rows = y1 - y0 + 1;
  // A picture is for reading; refuse one nobody could read rather than allocate it.
  constexpr std::int64_t kMaxSide = 4096;
  // Limiting both sides also limits the buffer, to 4096 * 4096 marks at most.
  if (cols > kMaxSide || rows > kMaxSide) return fmt::format("(sea grid of {} by {} cells, too large to draw)\n", cols, rows);

  std::vector<char> marks(static_cast<size_t>(cols * rows), '.');
  auto put = [&](Cell cell, char mark) {
    // Obstacles and stops outside the bounds are dropped; path cells fit, since the bounds grew by
    // them.
    if (cell.x < x0 || cell.x > x1 || cell.y < y0 || cell.y > y1) return;
    char& at = marks[static_cast<size_t>((cell.y - y0) * cols + (cell.x - x0))];
    if (Strength(mark) > Strength(at)) at = mark;
  };
  for (Cell cell : obstacles) put(cell, '#');
  // The last cell is tested first, so a path of one cell shows 'S'.
  for (size_t i = 0; i < path.size(); ++i) put(path[i], i + 1 == path.size() ? 'S' : i == 0 ? 'E' : '*');
  for (Cell cell : stops) put(cell, '!');

  // The longest label is at one of the ends: rows -10 to 9 need three characters.
  const size_t labelWidth = std::max(fmt::formatted_size("{}", y0), fmt::formatted_size("{}", y1));
  std::string out;
  for (std::int64_t y = y1; y >= y0; --y) {
    out += fmt::format("{:>{}} ", y, labelWidth);
    out.append(&marks[static_cast<size_t>((y - y0) * cols)], static_cast<size_t>(cols));
    out += '\n';
  }
  out += fmt::format("{:>{}} x {}..{}\n", "", labelWidth, x0, x1);
  return out;
}

}  // namespace world
