/*
 * Counts frames and captures the main camera with the UI drawn over it, as PNG files. AfterFrame
 * belongs after each frame and Finish once after the last, since Finish writes the unnumbered file
 * and reports on the whole run. Both go through Write, and failed_ stays set after one failure
 * while later shots are still attempted.
 */
#include "app/Screenshots.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/StageRenderer.h"

namespace app {
namespace {

// The font the UI's text is drawn with; none (logged once) when it cannot be read.
const gui::FreeTypeFont* UiFont() {
  // The static runs its initializer once, so a failed load is remembered as null and neither
  // retried nor logged again.
  static const std::unique_ptr<gui::FreeTypeFont> font = []() -> std::unique_ptr<gui::FreeTypeFont> {
    try {
      return std::make_unique<gui::FreeTypeFont>(gui::FreeTypeFont::DefaultFile());
    } catch (const std::exception& e) {
      engine::Log::Warningf("tessaro: screenshots show no UI text: {}", e.what());
      return nullptr;
    }
  }();
  return font.get();
}

}  // namespace

void Screenshots::AfterFrame() {
  ++frames_;
  // The count starts at 1 for the first frame: with an interval of 10, shots fall on frames 10, 20
  // and so on. Testing for a positive interval first keeps the modulo from dividing by zero.
  if (every_ && *every_ > 0 && frames_ % *every_ == 0) failed_ |= !Write(NumberedPath(path_, frames_));
}

bool Screenshots::Finish() {
  failed_ |= !Write(path_);
  return !failed_;
}

std::string Screenshots::NumberedPath(const std::string& path, int64_t frame) {
  const std::filesystem::path p(path);
  // Six digits is a minimum width, so names sort by frame up to 999999 and then grow longer.
  const std::string numbered = fmt::format("{}-{:06}{}", p.stem().string(), frame, p.extension().string());
  return (p.parent_path() / numbered).string();
}

bool Screenshots::Write(const std::string& file) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Errorf("tessaro: no main camera to take the screenshot {} from", file);
    return false;
  }
  engine::ImageRGBA8 shot = engine::CpuRenderer::Capture(*camera);
  gui::StageRenderer::DrawStage(shot, UiFont());  // the UI over the scene
  const auto png = engine::EncodePng(shot);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out || png.empty()) {
    engine::Log::Errorf("tessaro: cannot write the screenshot {}: {}", file, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace app
