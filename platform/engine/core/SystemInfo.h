#pragma once
// What the headless engine reports about its graphics device, quality settings and
// memory. The device facts are fixed (there is no GPU); memory comes from the
// process.

#include <cstdint>
#include <string_view>

namespace engine {

struct SystemInfo {
  static constexpr std::string_view graphicsDeviceType = "Null";
  static constexpr std::string_view graphicsDeviceName = "Headless CPU";
  // Whether cameras run their image steps; true unless a test or setting says
  // otherwise (kept by the render state of the running engine).
  static bool supportsImageEffects();
  static void setSupportsImageEffects(bool supported);
};

struct QualitySettings {
  static constexpr int masterTextureLimit = 0;
  static constexpr int antiAliasing = 0;
  static constexpr std::string_view anisotropicFiltering = "Enable";
  static constexpr std::string_view activeColorSpace = "Gamma";
};

struct RenderSettings {
  static constexpr std::string_view ambientMode = "Skybox";
};

// Bytes. Reserved is the process's address space, allocated its resident part.
struct MemoryStats {
  int64_t totalReserved = 0;
  int64_t totalAllocated = 0;
  int64_t totalUnusedReserved = 0;
  static MemoryStats Read();
};

}  // namespace engine
