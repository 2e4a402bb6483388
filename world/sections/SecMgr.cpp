/*
 * Tests clicks against the section's polygon colliders and animates its scale and its sprites'
 * alpha with tweens. Awake must have stored the scale before a press, since each press and release
 * aims at a multiple of it. ScaleTo keeps one scale tween at a time, while fades are not tracked
 * and run independently of it. Fading and tinting write the same material property.
 */
#include "world/sections/SecMgr.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/tween/TweenRunner.h"
#include "world/sections/HtmlColor.h"

namespace world {

void SecMgr::Awake() { initScale = transform()->localScale(); }

bool SecMgr::Isclick(engine::Vector3 clickScreenPos) {
  engine::Camera* camera = engine::Camera::Named(kStageCamera);
  if (!camera) return false;
  const engine::Vector3 world = camera->ScreenToWorldPoint(clickScreenPos);
  checkPoint = {world.x, world.y};
  for (auto* collider : sceneObject()->GetComponentsInChildren<engine::PolygonCollider2D>())
    if (collider->OverlapPoint(checkPoint)) return true;
  return false;
}

// The target comes from initScale and not from the current scale, so repeated presses do not
// compound: an initScale of 2 at rate 0.8 aims at 1.6 even halfway through another tween.
std::shared_ptr<engine::Tween> SecMgr::ScaleTo(float rate, float duration) {
  engine::Ref<engine::Transform> tr(transform());
  auto tween = engine::TweenRunner::Get().To<engine::Vector3>(
      [tr] { return tr ? tr->localScale() : engine::Vector3{}; },
      [tr](const engine::Vector3& v) {
        if (tr) tr->setLocalScale(v);
      },
      initScale * rate, duration, sceneObject());
  if (auto running = scaleTween_.lock()) running->Kill();
  scaleTween_ = tween;
  return tween;
}

std::shared_ptr<engine::Tween> SecMgr::DoDownAni() { return ScaleTo(downScaleRate, downAniTime); }

std::shared_ptr<engine::Tween> SecMgr::DoUpAni() { return ScaleTo(upScaleRate, upAniTime); }

std::shared_ptr<engine::Tween> SecMgr::DoClickAni() {
  engine::Ref<SecMgr> self(this);
  // The release hangs on the press's completion; the handle is checked because the section may be
  // gone by then.
  DoDownAni()->OnComplete([self] {
    if (self) self->DoUpAni();
  });
  // This tween changes nothing and only gives the caller something that lasts as long as both
  // halves, 0.05 + 0.05 = 0.1 seconds by default. It is separate from the scale tweens, so killing
  // it does not stop them.
  return engine::TweenRunner::Get().To<float>([] { return 0.0f; }, [](const float&) {}, 0.0f,
                                              downAniTime + upAniTime, sceneObject());
}

std::vector<engine::SpriteRenderer*> SecMgr::MaterialSprites() const {
  std::vector<engine::SpriteRenderer*> out;
  for (auto* sprite : sceneObject()->GetComponentsInChildren<engine::SpriteRenderer>())
    if (sprite->drawnMaterial()) out.push_back(sprite);
  return out;
}

void SecMgr::DoVisibleAni(float endValue, float duration) {
  endValue = std::clamp(endValue, 0.0f, 1.0f);
  duration = std::max(duration, 0.0f);
  for (auto* sprite : MaterialSprites()) {
    engine::Ref<engine::SpriteRenderer> renderer(sprite);
    engine::TweenRunner::Get().To<float>(
        [renderer] { return renderer ? renderer->material()->GetColor(kColorProperty).a : 0.0f; },
        [renderer](const float& alpha) {
          if (!renderer) return;
          engine::Material* material = renderer->material();
          // The colour is read afresh at each step, so a tint set during the fade keeps its red,
          // green and blue.
          engine::Color color = material->GetColor(kColorProperty);
          color.a = alpha;
          material->SetColor(kColorProperty, color);
        },
        endValue, duration, sprite);
  }
}

void SecMgr::SetColor(std::string_view colorString) {
  const auto color = ParseHtmlColor(colorString);
  if (!color) {
    engine::Log::Errorf("SecMgr.SetColor: \"{}\" is not an HTML colour", colorString);
    return;
  }
  // Replaces the whole colour, so an alpha left by an earlier fade is overwritten too.
  for (auto* sprite : MaterialSprites()) sprite->material()->SetColor(kColorProperty, *color);
}

void SecMgr::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  // A missing key keeps the current value; a string in its place makes the JSON library throw.
  upAniTime = fields.value("upAniTime", upAniTime);
  downAniTime = fields.value("downAniTime", downAniTime);
  upScaleRate = fields.value("upScaleRate", upScaleRate);
  downScaleRate = fields.value("downScaleRate", downScaleRate);
}

}  // namespace world
