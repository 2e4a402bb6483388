#pragma once
// An on-screen profile overlay: device facts, frame rate, position and memory,
// rebuilt every frame and drawn as one label in the GUI pass. The two script-heap
// lines give the Lua state's memory (there is no managed heap in this host; 0
// before the Lua state exists).

#include <cstdint>
#include <utility>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Gui.h"
#include "platform/engine/core/Math.h"

class Fps : public engine::CloneableComponent<Fps>, public engine::GuiBehaviour {
 public:
  std::string_view className() const override { return "Fps"; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnGUI() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  engine::Ref<engine::Object> m_background;
  engine::Color m_TextColor{1, 0.5f, 0, 1};
  int m_fontSize = 12;
  float m_FPS = 0;
  std::string m_sbDProfileInfo;
  engine::GuiStyle m_gsProfileInfo;

 private:
  // Kilobytes of script heap (size, used): the Lua state's, when there is one.
  static std::pair<int64_t, int64_t> ScriptHeap();
};
