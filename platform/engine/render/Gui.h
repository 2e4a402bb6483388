#pragma once
// The immediate-mode GUI pass: components that implement GuiBehaviour get OnGUI
// once per frame after the cameras rendered, and what they draw is recorded as
// labels (the latest pass is kept for inspection; nothing reaches a screen).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

struct GuiStyle {
  int fontSize = 0;  // 0: the default size
  Color textColor = Color::white();
  Ref<Object> background;  // a texture, or none
};

struct GuiLabel {
  Rect rect;  // pixels from the top left, as GUI coordinates are
  std::string text;
  GuiStyle style;
};

class GuiBehaviour {
 public:
  GuiBehaviour() { ++live_; }
  GuiBehaviour(const GuiBehaviour&) { ++live_; }
  GuiBehaviour& operator=(const GuiBehaviour&) = default;
  virtual ~GuiBehaviour() { --live_; }
  virtual void OnGUI() = 0;

  // How many exist (main thread): with none the pass has nothing to look for.
  static int live() { return live_; }

 private:
  static inline int live_ = 0;
};

struct Gui {
  static void Label(Rect position, std::string_view text, const GuiStyle& style);
  static void Label(Rect position, std::string_view text) { Label(position, text, GuiStyle{}); }
};

}  // namespace engine
