#include "platform/engine/render/Screen.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"

namespace engine {

// The size lives in the application facts (the command line fills them); it is
// clamped on the way out too, since those facts are a plain struct anyone may set.
int Screen::width() { return std::max(kMinimumSide, Engine::Get().application().info().screenWidth); }
int Screen::height() { return std::max(kMinimumSide, Engine::Get().application().info().screenHeight); }

void Screen::SetResolution(int width, int height) {
  auto& info = Engine::Get().application().info();
  info.screenWidth = std::max(kMinimumSide, width);
  info.screenHeight = std::max(kMinimumSide, height);
}

}  // namespace engine
