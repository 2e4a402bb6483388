/*
 * Binds the built-in component types to text names in the shared component registry, one call per
 * type. Nothing here runs by itself, so these names can be looked up only after the function has
 * been called.
 */
#include "platform/engine/core/EngineComponents.h"

#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/effects/FogOfWar.h"
#include "platform/engine/effects/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/core/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  // Each string matches its class name but is written out separately: renaming a class leaves the
  // registered name as it was, while editing a string changes the name that lookups must use.
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Camera>("Camera");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.Register<Rigidbody2D>("Rigidbody2D");
  registry.Register<BoxCollider2D>("BoxCollider2D");
  registry.Register<CircleCollider2D>("CircleCollider2D");
  registry.Register<PolygonCollider2D>("PolygonCollider2D");
  // A separate type from BoxCollider2D above; the two names differ only in the suffix.
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<Animator>("Animator");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<FogOfWar>("FogOfWar");
}

}  // namespace engine
