/*
 * Runs the render step from an end-of-frame engine hook: cameras first, then the GUI pass. A
 * std::exception from one camera or component is logged and the others still run. Labels drawn
 * inside OnGUI come back through RenderLoop::Get into the list that the pass emptied at its start.
 */
#include "platform/engine/render/RenderLoop.h"

#include <memory>

#include "platform/engine/render/Camera.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace engine {

namespace {
// A weak handle: empty once the engine that owned the loop is gone.
Ref<RenderLoop>& Current() {
  static Ref<RenderLoop> current;
  return current;
}

// Depth first, an object's own components before its children's, which sets the drawing order of
// the labels. An inactive or destroyed object cuts off its whole subtree.
void CollectGui(SceneObject& object, std::vector<Ref<Component>>& out) {
  if (!object.activeSelf() || object.destroyed()) return;
  for (auto& c : object.components())
    if (c->isActiveAndEnabled() && dynamic_cast<GuiBehaviour*>(c.get())) out.emplace_back(c.get());
  for (size_t i = 0; i < object.children().size(); ++i) CollectGui(*object.children()[i], out);
}
}  // namespace

RenderLoop::RenderLoop() : Object("RenderLoop") {
  hook_ = Engine::Get().AddHook(FramePhase::EndFrame, [this] { RenderFrame(); });
}

RenderLoop::~RenderLoop() {
  // The hook captures this, so it must not outlive the loop.
  if (auto* engine = Engine::TryGet()) engine->RemoveHook(hook_);
}

RenderLoop& RenderLoop::Get() {
  auto& current = Current();
  if (!current) current = Engine::Get().Adopt(std::make_unique<RenderLoop>());
  return *current;
}

void RenderLoop::RenderFrame() {
  for (auto* camera : Camera::allCameras()) {
    try {
      camera->Render();
    } catch (const std::exception& e) {
      Log::Errorf("Exception while rendering camera {}: {}", camera->sceneObject()->name(), e.what());
    }
  }
  RunGuiPass();
}

void RenderLoop::RunGuiPass() {
  // Cleared before the early return, or the last labels would linger once no GuiBehaviour is left.
  labels_.clear();
  // The walk casts every component of the scene: skipped while nothing could answer.
  if (GuiBehaviour::live() == 0) return;
  std::vector<Ref<Component>> targets;
  for (auto& root : Engine::Get().roots()) CollectGui(*root, targets);
  // Calls start only after the walk has ended, so OnGUI can change the scene tree without
  // disturbing it; a target destroyed by an earlier call reads as null and is skipped.
  for (auto& target : targets) {
    auto* c = target.get();
    if (!c) continue;
    try {
      dynamic_cast<GuiBehaviour*>(c)->OnGUI();
    } catch (const std::exception& e) {
      Log::Errorf("Exception in {}.OnGUI: {}", c->className(), e.what());
    }
  }
}

void Gui::Label(Rect position, std::string_view text, const GuiStyle& style) {
  RenderLoop::Get().Record(GuiLabel{position, std::string(text), style});
}

}  // namespace engine
