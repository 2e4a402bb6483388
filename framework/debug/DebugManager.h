#pragma once
// Frames per second of real time, measured in windows of updateInterval seconds.
// Not registered by the start-up; it works where a scene carries it.

#include "core/Manager.h"
#include "platform/engine/render/Gui.h"
#include "platform/engine/core/Math.h"

class DebugManager : public Manager {
 public:
  std::string_view className() const override { return "DebugManager"; }

  void Start() override;
  void Update() override;

  float updateInterval = 0.5f;
  double lastInterval = 0;
  int frames = 0;
  float fps = 0;
  engine::GuiStyle myStyle;
  engine::Rect rect;
  float timeNow = 0;
};
