/*
 * Steps a sprite renderer through a list of frames. Deserialize stores the rate, the renderer's
 * path and the sprites; Start resolves the path and derives the interval and frame count; Update
 * then adds up frame time and changes the sprite. Start must run before Update has any effect,
 * because both derived values begin at 0.
 */
#include "world/anim/Anim.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "world/anim/ObjectPath.h"

// When the renderer came from a path, the copy starts with an empty reference so that Start finds
// the one in its own tree. A renderer assigned without a path stays shared with the original.
Anim::Anim(const Anim& other)
    : engine::CloneableComponent<Anim>(other),
      animSpeed(other.animSpeed),
      animTimeInterval(other.animTimeInterval),
      animRenderer(other.hasRendererPath_ ? engine::Ref<engine::SpriteRenderer>() : other.animRenderer),
      SpriteArray(other.SpriteArray),
      frameIndex(other.frameIndex),
      animLength(other.animLength),
      animTimer(other.animTimer),
      rendererPath_(other.rendererPath_),
      hasRendererPath_(other.hasRendererPath_) {}

void Anim::Start() {
  if (!animRenderer && hasRendererPath_) {
    auto* object = world::ResolveObjectPath(sceneObject(), rendererPath_);
    if (object) animRenderer = object->GetComponent<engine::SpriteRenderer>();
    if (!animRenderer)
      engine::Log::Warningf("Anim on {}: no sprite renderer at \"{}\"", sceneObject()->name(), rendererPath_);
  }
  // A speed of 10 gives an interval of 0.1 seconds. The interval and the length are taken once
  // here, so later changes to animSpeed or SpriteArray do not reach Update.
  animTimeInterval = animSpeed > 0 ? 1.0f / animSpeed : 0.0f;
  animLength = static_cast<int>(SpriteArray.size());
}

void Anim::Update() {
  // No frames, or no rate to show them at: the renderer keeps its sprite.
  if (animLength <= 0 || animTimeInterval <= 0) return;
  animTimer += engine::Engine::Get().time().deltaTime;
  if (animTimer <= animTimeInterval) return;
  animTimer -= animTimeInterval;
  // A long frame leaves no backlog: the animation would otherwise race through it
  // one frame per update afterwards.
  animTimer = std::min(animTimer, animTimeInterval);
  // A negative start index counts as 0; with 4 frames, 3 is followed by 0.
  frameIndex = (std::max(frameIndex, 0) + 1) % animLength;
  if (animRenderer) animRenderer->setSprite(SpriteArray[static_cast<size_t>(frameIndex)].get());
}

void Anim::Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) {
  animSpeed = fields.value("animSpeed", animSpeed);
  if (auto it = fields.find("animRenderer"); it != fields.end() && it->is_string()) {
    rendererPath_ = it->get<std::string>();
    hasRendererPath_ = true;
  }
  if (auto it = fields.find("SpriteArray"); it != fields.end() && it->is_array()) {
    SpriteArray.clear();
    for (auto& entry : *it) {
      engine::Sprite* sprite = nullptr;
      if (entry.is_string()) sprite = dynamic_cast<engine::Sprite*>(assets.Resolve(entry.get<std::string>()));
      if (!sprite) engine::Log::Errorf("Anim: no sprite {}", entry.dump());
      // A sprite that was not found is stored as an empty entry, so the other frames keep their
      // index and timing.
      SpriteArray.emplace_back(sprite);
    }
  }
}
