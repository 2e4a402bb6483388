/*
 * Plain values passed by copy, with no invariants enforced: components are neither clamped nor
 * normalised, and equality is exact per component, without tolerance. Quaternions are built from
 * degrees by Euler, combined with *, applied with Rotate and read back with eulerAngles; these
 * formulas expect unit length.
 */
#pragma once
// Small value types of the engine: vectors, rotations, colours, rectangles.

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Component-wise product and quotient (scales).
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Undoes Scale on axes with a non-zero scale; a zero scale gives 0 instead of infinity or NaN,
  // so (4, 6, 5) by (2, 3, 0) gives (2, 2, 0).
  static Vector3 InverseScale(Vector3 a, Vector3 b) {
    auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
  }
};

struct Quaternion {
  // The default is the identity rotation, not all zeros.
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Order matters: a * b applies b first, then a, so a parent's rotation goes on the left.
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Compares components, not rotations: q and -q turn a vector alike but are unequal here.
  friend bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  Quaternion inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Vector3 Rotate(Vector3 v) const;

  // Rotation by Euler angles in degrees, applied z, then x, then y (the engine's order).
  static Quaternion Euler(Vector3 degrees);
  // May return other angles than Euler was given, though they describe about the same rotation;
  // negative angles come back with 360 added.
  Vector3 eulerAngles() const;
};

struct Color {
  // The default is opaque black, unlike clear(), whose alpha is 0.
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The right and bottom edges are outside, so a point shared by two adjoining rectangles hits one
  // of them, and a zero-sized rectangle contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace engine
