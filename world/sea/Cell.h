#pragma once
// An integer point of the sea grid.

#include <cstdint>

namespace world {

struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(Cell a, Cell b) = default;
};

}  // namespace world
