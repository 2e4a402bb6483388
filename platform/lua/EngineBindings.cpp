/*
 * Fills the "engine" table scripts see, opening one lua::Class per engine type and chaining its
 * properties and methods onto it. BindEngine does all of this against the state it is given.
 * RegisterEngineLuaBindings only hands its address to the binding list. Getters and methods are
 * member functions or small lambdas taking the object, and an exception thrown inside one becomes
 * a script error.
 */
#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Collision2D.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/lua/EngineBindings.h"

namespace lua {

// Order matters: opening a class whose base is not bound yet throws lua::Error, so Object comes
// before Component, Component before Transform, and Collider2D before BoxCollider2D.
void BindEngine(State& state) {
  // Classes bound below with this base inherit "name": a lookup on an AudioSource goes to
  // Component, then here.
  Class<engine::Object>(state, "engine.Object")
      .Property("name", [](const engine::Object& o) { return o.name(); },
                [](engine::Object& o, std::string name) { o.setName(std::move(name)); });
  // Both properties have a getter and no setter, so scripts can read them but not assign them.
  Class<engine::Component, engine::Object>(state, "engine.Component")
      .Property("sceneObject", [](const engine::Component& c) { return c.sceneObject(); })
      .Property("transform", [](const engine::Component& c) { return c.transform(); });
  // No members of its own, yet binding it gives transforms their own metatable, and gives
  // "sceneObject", "transform" and "name" through the bases.
  Class<engine::Transform, engine::Component>(state, "engine.Transform");
  // "activeSelf" is read-only; a script changes the state through SetActive.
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
  // The base is Object, not Component, so a clip has "name" but no "sceneObject" or "transform".
  Class<engine::AudioClip, engine::Object>(state, "engine.AudioClip")
      .Property("length", &engine::AudioClip::length)
      .Property("channels", &engine::AudioClip::channels)
      .Property("frequency", &engine::AudioClip::frequency);
  // "isPlaying" has no setter; playback is controlled through Play and Stop, while clip, loop and
  // volume can be assigned.
  Class<engine::AudioSource, engine::Component>(state, "engine.AudioSource")
      .Property("clip", &engine::AudioSource::clip, &engine::AudioSource::setClip)
      .Property("loop", &engine::AudioSource::loop, &engine::AudioSource::setLoop)
      .Property("volume", &engine::AudioSource::volume, &engine::AudioSource::setVolume)
      .Property("isPlaying", &engine::AudioSource::isPlaying)
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop);
  // The scripts end the run when they are done: the frame loop stops after this frame.
  // A code reports how the run went (an update that failed quits with one).
  Class<void>(state, "engine.Application").Static("Quit", [](std::optional<int> exitCode) {
    // Without a code this takes the overload with no argument and leaves the lambda, so the
    // dereferences below always have a value.
    if (!exitCode) return engine::Engine::Get().application().Quit();
    // 0 and 255 pass, -1 and 256 throw. The throw comes before Quit, so a bad code leaves the
    // application running.
    if (*exitCode < 0 || *exitCode > 255)
      throw std::invalid_argument(fmt::format("engine.Application.Quit: an exit code is 0 to 255, not {}", *exitCode));
    engine::Engine::Get().application().Quit(*exitCode);
  });
  // Bound without a base, so "other" and "point" are its only members and there is no "name".
  Class<engine::Collision>(state, "engine.Collision")
      .Property("other", [](const engine::Collision& c) { return c.other.get(); })
      .Property("point", [](const engine::Collision& c) { return c.point; });
  // 2D contacts reach the scripts as event values: the other collider and the record.
  Class<engine::Collider2D, engine::Component>(state, "engine.Collider2D")
      .Property("isTrigger", [](const engine::Collider2D& c) { return c.isTrigger(); })
      .Property("offset", [](const engine::Collider2D& c) { return c.offset(); })
      .Method("OverlapPoint", [](const engine::Collider2D& c, engine::Vector2 p) { return c.OverlapPoint(p); });
  Class<engine::BoxCollider2D, engine::Collider2D>(state, "engine.BoxCollider2D")
      .Property("size", [](const engine::BoxCollider2D& c) { return c.size(); });
  Class<engine::Collision2D>(state, "engine.Collision2D")
      .Property("collider", [](const engine::Collision2D& c) { return c.collider.get(); })
      .Property("sceneObject", [](const engine::Collision2D& c) { return c.gameObject.get(); })
      .Property("contactCount", [](const engine::Collision2D& c) { return c.contactCount(); })
      .Method("GetContact", [](const engine::Collision2D& c, int index) {
        // Indexes count from 0, unlike Lua arrays: with two contacts 0 and 1 pass and 2 throws.
        // Negative values must be refused before the cast to size_t, which would turn -1 into a
        // huge index.
        if (index < 0 || index >= c.contactCount())
          throw std::out_of_range("GetContact: no contact " + std::to_string(index));
        // Scripts receive just the contact's point, not the whole contact entry.
        return c.contacts[static_cast<size_t>(index)].point;
      });
}

void RegisterEngineLuaBindings() { BindingList::Instance().Add("engine", &BindEngine); }

}  // namespace lua
