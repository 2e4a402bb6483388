#pragma once
// A sea grid as text, for tests and for people reading a failure: one line per row,
// top row (highest y) first, each prefixed with its y; a last line gives the x range.
//   '.' open sea   '#' obstacle   '!' stop position   '*' path
//   'S' the path's start (its last cell)   'E' its destination (its first cell)
// Where marks meet, the earlier in "SE!*#" wins. The picture covers the grid's
// cells and any path cell beyond them (a start on the border).

#include <span>
#include <string>

#include "world/sea/Cell.h"

namespace world {

// `path` is in sailing order: destination first, start last.
std::string DumpSeaGrid(int mapWidth, int mapHeight, std::span<const Cell> obstacles, std::span<const Cell> stops,
                        std::span<const Cell> path);

}  // namespace world
