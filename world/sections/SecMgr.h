#pragma once
// A clickable map section: answers whether a screen point falls on one of its
// polygon colliders (through the toolkit's stage camera), plays a press animation,
// fades and tints its sprites. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {
class Tween;
class SpriteRenderer;
}  // namespace engine

namespace world {

class SecMgr final : public engine::CloneableComponent<SecMgr> {
 public:
  static constexpr std::string_view kStageCamera = "Stage Camera";
  static constexpr std::string_view kColorProperty = "_Color";

  std::string_view className() const override { return "SecMgr"; }

  engine::Vector2 checkPoint{0, 0};
  engine::Vector3 initScale{1, 1, 1};
  float upAniTime = 0.05f;
  float downAniTime = 0.05f;
  float upScaleRate = 1.0f;
  float downScaleRate = 0.8f;

  bool Isclick(engine::Vector3 clickScreenPos);
  std::shared_ptr<engine::Tween> DoClickAni();
  std::shared_ptr<engine::Tween> DoDownAni();
  std::shared_ptr<engine::Tween> DoUpAni();
  // Fades every sprite material's alpha to endValue (clamped to 0..1) over
  // duration seconds (clamped at 0).
  void DoVisibleAni(float endValue, float duration);
  // An unparseable string is logged and changes nothing.
  void SetColor(std::string_view colorString);

  // The scale is taken at wake, so a press right after instantiation already
  // knows the section's own scale.
  void Awake() override;

  // { "upAniTime": 0.05, "downAniTime": 0.05, "upScaleRate": 1, "downScaleRate": 0.8 }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  std::shared_ptr<engine::Tween> ScaleTo(float rate, float duration);
  std::vector<engine::SpriteRenderer*> MaterialSprites() const;
  // The press or release under way: a new one replaces it, so two presses never
  // pull the scale both ways.
  std::weak_ptr<engine::Tween> scaleTween_;
};

}  // namespace world
