#pragma once
// An unsigned width and height: the size of a cell, or the number of cells of a grid.

#include <cstdint>
#include <string>

class Size {
 public:
  Size() = default;
  Size(std::uint32_t width, std::uint32_t height) : Width(width), Height(height) {}
  Size(const Size& size) = default;
  Size& operator=(const Size& size) = default;

  // "width,height" in decimal.
  std::string ToString() const;

  friend bool operator==(const Size& a, const Size& b) = default;

  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
};
