#pragma once
// The headless screen: an integer size in pixels, 1920x1080 unless the command line
// or a test sets another. Neither side is ever below 2 pixels, so the integer
// half-screen used by the camera conversions is at least 1.

namespace engine {

struct Screen {
  static constexpr int kMinimumSide = 2;

  static int width();
  static int height();
  // Integer halves (rounding toward zero), the centre the conversions use.
  static int halfWidth() { return width() / 2; }
  static int halfHeight() { return height() / 2; }
  // Values below 2 are raised to 2.
  static void SetResolution(int width, int height);
};

}  // namespace engine
