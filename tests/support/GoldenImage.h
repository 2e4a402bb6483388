#pragma once
// Picture tests: an image compared with a golden PNG within a per-channel
// tolerance (0 asks for the same bytes). TESSARO_UPDATE_GOLDENS=1 rewrites the
// golden instead; a mismatch leaves the actual image beside the test binary as
// <name>.actual.png for a look.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/assets/ImageCodec.h"

namespace testsupport {

inline void ExpectMatchesGoldenFile(const engine::ImageRGBA8& actual, const std::filesystem::path& golden,
                                    int tolerance) {
  const std::string name = golden.stem().string();
  const auto png = engine::EncodePng(actual);
  auto write = [&png](const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  };
  if (const char* update = std::getenv("TESSARO_UPDATE_GOLDENS"); update && std::string(update) == "1") {
    write(golden);
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden " << golden << " (TESSARO_UPDATE_GOLDENS=1 writes it)";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto expected = engine::DecodeImage(bytes);
  ASSERT_TRUE(expected) << golden;
  ASSERT_EQ(expected->width, actual.width) << golden;
  ASSERT_EQ(expected->height, actual.height) << golden;
  int worst = 0, at = -1;
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    const int diff = std::abs(int(actual.pixels[i]) - int(expected->pixels[i]));
    if (diff > worst) worst = diff, at = static_cast<int>(i / 4);
  }
  if (worst > tolerance) {
    write(name + ".actual.png");
    ADD_FAILURE() << name << ": off by " << worst << " at pixel (" << at % actual.width << ", " << at / actual.width
                  << "), actual written to " << name << ".actual.png";
  }
}

}  // namespace testsupport
