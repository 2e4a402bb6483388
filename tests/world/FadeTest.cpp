// The car models' fade: alpha steps per frame, the lights one step ahead, the end
// one frame after the alpha leaves 0 to 1, and the effect and night nodes.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/Renderer.h"
#include "world/effects/FadeInAndFadeOut.h"

namespace {

// One car with the nodes the fade deals with: the model's own sprite, a lamp tagged CarLight, an
// effect node and a night node under the lights. The engine is a member, so the raw pointers are
// good while the car is.
struct Car {
  engine::Engine engine;
  engine::SceneObject* model = nullptr;
  FadeInAndFadeOut* fade = nullptr;
  engine::SceneObject* light = nullptr;
  engine::SceneObject* effect = nullptr;
  engine::SceneObject* night = nullptr;

  Car() {
    model = engine.CreateSceneObject("npc_LU");
    Sprite(model);
    fade = model->AddComponent<FadeInAndFadeOut>();
    auto* lights = engine.CreateSceneObject("lights", model);
    light = engine.CreateSceneObject("front", lights);
    light->setTag("CarLight");
    Sprite(light);
    effect = engine.CreateSceneObject("car_uieffect", model);
    night = engine.CreateSceneObject("night_glow", lights);
  }
  // A fresh material for each sprite, so that an alpha set on one does not show up on another.
  void Sprite(engine::SceneObject* object) {
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    sprite->setSharedMaterial(engine.Adopt(std::make_unique<engine::Material>("Sprites/Default")));
  }
  static float Alpha(engine::SceneObject* object) {
    return object->GetComponent<engine::SpriteRenderer>()->material()->GetColor(FadeInAndFadeOut::kColorProperty).a;
  }
  // Sets the model only; the light gets its alpha from the fade.
  void SetAlpha(float a) {
    auto* material = model->GetComponent<engine::SpriteRenderer>()->material();
    material->SetColor(FadeInAndFadeOut::kColorProperty, {1, 1, 1, a});
  }
};

TEST(FadeInAndFadeOutTest, StepsUntilTheFrameAfterTheAlphaLeavesTheRange) {
  struct Case {
    bool fadeIn;
    float start, dt;
    float step;
    int steppedFrames;  // the flag clears on the frame after these
  };
  // Fading in adds 0.5 per second and fading out takes 0.3, so dt 0.1 gives 0.05 and -0.03. From
  // 0.02, frame 1 leaves the model at 0.07 and the light at 0.12. Frame 20 reaches 1.02 with the
  // flag still set; frame 21 finds the alpha out of range and clears it.
  const Case cases[] = {
      {true, 0.02f, 0.1f, 0.05f, 20},   // 1.02 after 20 frames
      {false, 0.98f, 0.1f, -0.03f, 33},  // -0.01 after 33 frames
      {true, 0.51f, 0.25f, 0.125f, 4},
      {true, 1.5f, 0.1f, 0, 0},  // already outside: ends at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Car car;
    car.SetAlpha(c.start);
    (c.fadeIn ? car.fade->IsFadeIn : car.fade->IsFadeOut) = true;
    for (int frame = 1; frame <= c.steppedFrames; ++frame) {
      car.engine.Tick(c.dt);
      const float expected = c.start + c.step * static_cast<float>(frame);
      // The alpha adds up one float step per frame, so it is compared with a tolerance.
      ASSERT_NEAR(Car::Alpha(car.model), expected, 1e-4f) << frame;
      ASSERT_NEAR(Car::Alpha(car.light), expected + c.step, 1e-4f) << "the light is one step ahead";
      ASSERT_TRUE(car.fade->IsFadeIn || car.fade->IsFadeOut) << frame;
    }
    const float last = Car::Alpha(car.model);
    car.engine.Tick(c.dt);
    EXPECT_FALSE(car.fade->IsFadeIn || car.fade->IsFadeOut);
    EXPECT_EQ(Car::Alpha(car.model), last) << "the ending frame changes nothing";
  }
}

TEST(FadeInAndFadeOutTest, EffectAndNightNodesFollowTheFadeAndTheNight) {
  for (bool isNight : {false, true}) {
    SCOPED_TRACE(isNight);
    Car car;
    car.SetAlpha(0.5f);
    car.fade->IsFadeOut = true;
    car.engine.Tick(0.1f);
    EXPECT_FALSE(car.effect->activeSelf());
    EXPECT_FALSE(car.night->activeSelf());
    car.night->SetActive(true);
    car.engine.Tick(0.1f);
    EXPECT_FALSE(car.night->activeSelf()) << "hidden again on each frame of the fade out";
    // The two flags are separate, so the test clears one as it sets the other.
    car.fade->IsFadeOut = false;
    car.fade->IsFadeIn = true;
    car.fade->isNight = isNight;
    car.engine.Tick(0.1f);
    EXPECT_TRUE(car.effect->activeSelf()) << "hidden nodes come back";
    EXPECT_EQ(car.night->activeSelf(), isNight) << "night lights only at night";
  }
}

TEST(FadeInAndFadeOutTest, AModelWithoutASpriteMaterialIsLeftAlone) {
  engine::Engine engine;
  auto* model = engine.CreateSceneObject("plain");
  auto* fade = model->AddComponent<FadeInAndFadeOut>();
  auto* effect = engine.CreateSceneObject("uieffect", model);
  effect->SetActive(false);
  // With no sprite material there is no alpha to step, so the flag stays set and the effect node,
  // switched off beforehand, is not brought back.
  fade->IsFadeIn = true;
  engine.Tick(0.1f);
  EXPECT_TRUE(fade->IsFadeIn);
  EXPECT_FALSE(effect->activeSelf());
}

}  // namespace
