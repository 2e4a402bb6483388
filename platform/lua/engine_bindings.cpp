/*
 * Describes the engine's classes to a Lua state: which names scripts see, and which C++ getters,
 * setters and methods stand behind them. RegisterEngineLuaBindings only puts BindEngine on the
 * binding list; the classes appear in a state when BindEngine is called with it. Each class is
 * bound after the base it names, and that order should be kept when adding one.
 */
#include <string>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Collision.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/lua/EngineBindings.h"

namespace lua {

void BindEngine(State& state) {
  // The name is the one property here with a setter. The others have just a getter, so assigning
  // to them is an error in the script.
  Class<engine::Object>(state, "engine.Object")
      .Property("name", [](const engine::Object& o) { return o.name(); },
                [](engine::Object& o, std::string name) { o.setName(std::move(name)); });
  Class<engine::Component, engine::Object>(state, "engine.Component")
      .Property("sceneObject", [](const engine::Component& c) { return c.sceneObject(); })
      .Property("transform", [](const engine::Component& c) { return c.transform(); });
  // Adds no members of its own; what scripts use on a transform comes from its bases.
  Class<engine::Transform, engine::Component>(state, "engine.Transform");
  Class<engine::SceneObject, engine::Object>(state, "engine.SceneObject")
      .Property("transform", [](const engine::SceneObject& o) { return o.transform(); })
      .Property("activeSelf", [](const engine::SceneObject& o) { return o.activeSelf(); })
      .Method("SetActive", &engine::SceneObject::SetActive);
  Class<engine::AssetBundle, engine::Object>(state, "engine.AssetBundle")
      .Method("GetAllAssetNames", &engine::AssetBundle::GetAllAssetNames);
  Class<engine::TextAsset, engine::Object>(state, "engine.TextAsset")
      .Property("text", [](const engine::TextAsset& t) { return std::string(t.text()); });
  Class<engine::AssetBundleManifest, engine::Object>(state, "engine.AssetBundleManifest")
      .Method("GetAllAssetBundles", &engine::AssetBundleManifest::GetAllAssetBundles)
      .Method("GetAllDependencies", &engine::AssetBundleManifest::GetAllDependencies);
  // Names no engine::Object base, unlike the classes above.
  Class<engine::Collision>(state, "engine.Collision")
      .Property("other", [](const engine::Collision& c) { return c.other.get(); })
      .Property("point", [](const engine::Collision& c) { return c.point; });
}

void RegisterEngineLuaBindings() { BindingList::Instance().Add("engine", &BindEngine); }

}  // namespace lua
