#pragma once
// Constants of the world grid. Not the map manager's map configuration.

class MapConfig {
 public:
  static constexpr int CellWidth = 1;
  static constexpr int CellHeight = 1;
};
