#pragma once
// A scratch card: a label whose child loader "icon" shows the cover picture. The
// player rubs it with a swipe; each move stamps the brush into a mask render
// texture (the label's reversed mask, so the cover disappears where it is
// painted), and each stroke end reads the mask back and reports the share of the
// cover's opaque pixels rubbed so far. A share above the threshold finishes it.
//
// The mask covers exactly the cover's region of its texture and starts clear; a
// stroke point maps through the loader's rectangle, so a scaled or offset loader
// paints where the finger is.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/gui/Controls.h"
#include "platform/lua/ScriptCallback.h"

namespace engine {
class Material;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace gui {
class SwipeGesture;
}

class ExDrawImage : public gui::Label {
 public:
  static constexpr std::string_view kDefaultBrush = "brush/Unlit_PaintBrush";
  using ShareCallback = lua::ScriptCallback<float>;

  ExDrawImage();
  ~ExDrawImage() override;
  std::string_view className() const override { return "ExDrawImage"; }

  // finishValue is kept within 0 to 0.99; mat none: the built-in brush.
  void InitMark(float finishValue, std::string sound, ShareCallback func = {}, engine::Material* mat = nullptr);
  bool isFinish() const { return hasFinish; }
  void Dispose() override;

  void InitData();
  void Paint(engine::Vector2 point);
  float percent();
  static int getValue(float value, int maxValue);

  void OnSwipeBegin();
  void OnSwipeMove();
  void OnSwipeEnd();

  std::unique_ptr<gui::SwipeGesture> gesture;
  engine::Ref<engine::RenderTexture> _renderTexture;
  engine::Ref<engine::Texture2D> texture;
  engine::Ref<engine::Texture2D> orgTexture;
  engine::Ref<engine::Material> _paintBrushMat;
  int64_t allPic = 0;
  ShareCallback func;
  bool hasFinish = false;
  engine::Ref<gui::Loader> imageIcon;
  float finishPer = 0.9f;
  std::string soundValue;
  int orgTextureLeft = 0, orgTextureTop = 0, orgTextureRight = 0, orgTextureBottom = 0;

 private:
  void ReleaseMask();
  engine::Ref<gui::Image> maskImage_;
};
