/*
 * Opens a panel in two steps: CreatePanel rules out duplicates and starts the load, and OnLoaded
 * clones the result under the UI camera and hands it to the callback. A panel has no record of its
 * own once open; the name of the child under the camera is what marks it as open. While it loads,
 * its name sits in loading_ instead. ClosePanel finds the child by that same name.
 */
#include "framework/managers/PanelManager.h"

#include <stdexcept>

#include "core/AppConst.h"
#include "core/ManagerName.h"
#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

namespace {
constexpr std::string_view kBehaviourClass = "Tessaro.LuaBehaviour";
constexpr int kDefaultLayer = 0;  // the layer named "Default"

// Looks one level down only and returns the first child whose name matches exactly, case included.
engine::Transform* DirectChild(engine::Transform* parent, std::string_view name) {
  for (size_t i = 0; i < parent->childCount(); ++i) {
    auto* child = parent->GetChild(i);
    if (child->sceneObject()->name() == name) return child;
  }
  return nullptr;
}

engine::Transform* RequireParent(PanelManager& panels, std::string_view operation) {
  auto* parent = panels.Parent();
  if (!parent)
    throw std::runtime_error(std::string(operation) + ": no scene object is tagged \"" +
                             std::string(PanelManager::kUiCameraTag) + "\"");
  return parent;
}
}  // namespace

engine::Transform* PanelManager::Parent() {
  if (!parent)
    if (auto* camera = engine::Engine::Get().FindWithTag(kUiCameraTag)) parent = camera->transform();
  return parent.get();
}

void PanelManager::CreatePanel(const std::string& name, PanelCallback func) {
  auto* ui = RequireParent(*this, "CreatePanel");
  const std::string panelName = name + "Panel";
  if (DirectChild(ui, panelName) || loading_.contains(name)) return;
  auto* resources = facade()->GetManager<ResourceManager>(ManagerName::Resource);
  if (!resources) {
    engine::Log::Error("CreatePanel: there is no resource manager to load " + name);
    return;
  }
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  // Must come before LoadPrefab: if the load answered at once, OnLoaded would erase the name
  // first, and a later insert would block this panel for good.
  loading_.insert(name);
  // The manager may be gone by the time the load answers, so the lambda holds a Ref and tests it
  // rather than using this.
  engine::Ref<PanelManager> self(this);
  // For the name "Shop" this asks for the asset "ShopPanel" in the bundle "shop" plus the
  // extension.
  resources->LoadPrefab(engine::AsciiLower(name) + std::string(AppConst::ExtName), panelName,
                        [self, name, func](engine::AssetBundle*, const ObjectArray& objects, const std::string&) {
                          auto* loaded = objects.empty() ? nullptr : objects.front();
                          if (auto* manager = self.get())
                            manager->OnLoaded(name, loaded, func);
                          else
                            PanelCallback(func).Clear();
                        });
}

void PanelManager::OnLoaded(const std::string& name, engine::Object* loaded, PanelCallback func) {
  // Erased ahead of every exit below, so a failed load can be asked for again.
  loading_.erase(name);
  auto* prefab = dynamic_cast<engine::SceneObject*>(loaded);
  // The camera is looked up anew because it may have gone during the load.
  engine::Transform* ui = prefab ? Parent() : nullptr;
  if (!prefab || !ui) {
    if (prefab) engine::Log::Errorf("CreatePanel {}: the UI camera is gone", name);
    func.Clear();  // never called: the script reference goes now
    return;
  }
  auto& engine = engine::Engine::Get();
  engine::SceneObject* go = engine.Instantiate(*prefab);
  // CreatePanel's duplicate test and ClosePanel both search for exactly this name.
  go->setName(name + "Panel");
  go->setLayer(kDefaultLayer);
  go->transform()->SetParent(ui, true);
  // Set after SetParent, so the panel ends at the parent's origin with unit scale whatever the
  // template or the reparenting left.
  go->transform()->setLocalScale(engine::Vector3::one());
  go->transform()->setLocalPosition(engine::Vector3::zero());
  if (!go->AddComponent(kBehaviourClass))
    engine::Log::Errorf("CreatePanel {}: no component class {} is registered", name, kBehaviourClass);
  try {
    func.Invoke(go);
  } catch (const std::exception& e) {
    // A failing callback is only logged; the panel stays open.
    engine::Log::Errorf("CreatePanel {}: the callback failed: {}", name, e.what());
  }
  engine::Log::Warning("CreatePanel::>> " + name + " " + prefab->ToString());
}

void PanelManager::ClosePanel(const std::string& name) {
  auto* ui = RequireParent(*this, "ClosePanel");
  if (auto* panel = DirectChild(ui, name + "Panel")) engine::Engine::Get().Destroy(panel->sceneObject());
}

}  // namespace Tessaro
