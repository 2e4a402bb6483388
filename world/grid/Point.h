#pragma once
// A float point of the world grid, with component-wise sums and integer scaling.

#include <string>

class Point {
 public:
  Point() = default;
  Point(float x, float y) : X(x), Y(y) {}

  // "X,Y", each rounded to 7 significant digits and written as a plain decimal
  // (no exponent, no trailing zeros, -0 as 0): 1.5 gives "1.5", 2 gives "2",
  // 1e10 gives "10000000000". Non-finite values read "NaN", "Infinity", "-Infinity".
  std::string ToString() const;

  friend Point operator+(const Point& a, const Point& b) { return {a.X + b.X, a.Y + b.Y}; }
  friend Point operator-(const Point& a, const Point& b) { return {a.X - b.X, a.Y - b.Y}; }
  friend Point operator*(const Point& p, int n) { return {p.X * static_cast<float>(n), p.Y * static_cast<float>(n)}; }
  friend Point operator*(int n, const Point& p) { return p * n; }
  friend bool operator==(const Point& a, const Point& b) = default;

  float X = 0;
  float Y = 0;
};

// The text Point::ToString gives one coordinate.
std::string FormatPointCoordinate(float value);
