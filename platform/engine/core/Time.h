#pragma once
// Frame time as the engine reports it. Nothing in the host reads the system clock
// for game time: tests drive a virtual clock and get the same frames every run.

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;              // scaled seconds since start, at the start of this frame
  double unscaledTime = 0;      // unscaled seconds since start
  double fixedTime = 0;         // time of the current or last fixed step
  float deltaTime = 0;          // scaled; reads fixedDeltaTime inside a fixed step
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // caps the fixed steps caught up in one frame
  float timeScale = 1;
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

}  // namespace engine
