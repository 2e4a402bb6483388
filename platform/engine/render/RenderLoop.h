#pragma once
// The render step of a frame: at the end of each frame every enabled camera renders
// (by depth), then the GUI pass runs. One per engine, made by the first camera or
// GUI component that is enabled (or by Get), gone with the engine.

#include <vector>

#include "platform/engine/render/Gui.h"
#include "platform/engine/core/Object.h"

namespace engine {

class RenderLoop final : public Object {
 public:
  RenderLoop();
  ~RenderLoop() override;
  std::string_view className() const override { return "RenderLoop"; }

  static RenderLoop& Get();

  void RenderFrame();
  void RunGuiPass();

  // The labels drawn in the latest GUI pass, in drawing order.
  const std::vector<GuiLabel>& labels() const { return labels_; }
  void Record(GuiLabel label) { labels_.push_back(std::move(label)); }

 private:
  int hook_ = 0;
  std::vector<GuiLabel> labels_;
};

}  // namespace engine
