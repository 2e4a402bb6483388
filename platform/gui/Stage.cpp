#include "platform/gui/Stage.h"

#include "platform/engine/core/Engine.h"

namespace gui {

namespace {
engine::Ref<Stage>& Current() {
  static engine::Ref<Stage> stage;  // empty once its object (or its engine) is gone
  return stage;
}
}  // namespace

Stage& Stage::inst() {
  auto& current = Current();
  if (!current) {
    auto& engine = engine::Engine::Get();
    auto* object = engine.CreateSceneObject("Stage");
    engine.DontDestroyOnLoad(object);
    current = object->AddComponent<Stage>();
  }
  return *current;
}

Stage* Stage::TryGet() { return Current().get(); }

engine::AudioSource* Stage::audioSource() const { return sceneObject()->GetComponent<engine::AudioSource>(); }

void Stage::PlayOneShotSound(engine::AudioClip* clip, float volumeScale) {
  if (!clip) return;
  auto* source = audioSource();
  if (!source) source = sceneObject()->AddComponent<engine::AudioSource>();
  source->PlayOneShot(clip, volumeScale * soundVolume_);
}

}  // namespace gui
