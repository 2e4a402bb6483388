/*
 * Drives SecMgr inside a live engine and checks press scaling, polygon hit tests, alpha fades,
 * colour strings and the Lua bindings. A fixture builds one root object carrying the component; a
 * test makes a call on it, ticks the engine in fixed steps where time matters, then reads back the
 * root's scale or the colour its child sprites draw with. Expected sizes are worked out from the
 * scale of 2 the root has on waking. Screen resolution and the binding list outlive a fixture, so
 * the tests that change them reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/tween/Tween.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "platform/gui/LuaBindings.h"
#include "world/LuaBindings.h"
#include "world/sections/HtmlColor.h"
#include "world/sections/SecMgr.h"

using engine::Color;
using engine::Vector3;
using world::SecMgr;

namespace {

// A press of 0.1 s spans about ten of these steps; timing checks allow two frames of slack.
constexpr float kFrame = 0.01f;

struct SectionFixture {
  engine::Engine engine;
  engine::SceneObject* root = nullptr;
  SecMgr* section = nullptr;

  SectionFixture() {
    // Scaled while still detached and before the component is added, so the wake that records
    // initScale sees 2 and not 1.
    auto object = engine::SceneObject::CreateDetached("sec_3");
    object->transform()->setLocalScale({2, 2, 2});
    auto* raw = object.get();
    section = object->AddComponent<SecMgr>();
    root = engine.AddToScene(std::move(object));
    EXPECT_EQ(raw, root);
  }
  // The engine takes over the new material. Its colour channels all differ, so a swapped or lost
  // one shows, and alpha starts at 0.5 so that a fade is visible in either direction.
  engine::SpriteRenderer* Sprite(engine::SceneObject* parent, const char* name, bool withMaterial = true) {
    auto* sprite = engine.CreateSceneObject(name, parent)->AddComponent<engine::SpriteRenderer>();
    if (withMaterial) {
      auto* material = engine.Adopt(std::make_unique<engine::Material>("Sprites/Default"));
      material->SetColor(SecMgr::kColorProperty, {0.2f, 0.4f, 0.6f, 0.5f});
      sprite->setSharedMaterial(material);
    }
    return sprite;
  }
  float ScaleX() const { return root->transform()->localScale().x; }
};

// Reads the material actually drawn with, not the one the fixture assigned. The sprite must have
// one, since the result is dereferenced.
Color MaterialColor(engine::SpriteRenderer* sprite) {
  return sprite->drawnMaterial()->GetColor(SecMgr::kColorProperty);
}

TEST(SecMgrTest, PressShrinksThenRestoresTheWakeScale) {
  SectionFixture f;
  EXPECT_EQ(f.section->initScale, (Vector3{2, 2, 2})) << "taken at wake, before any frame";
  auto whole = f.section->DoClickAni();
  ASSERT_TRUE(whole);
  EXPECT_FLOAT_EQ(whole->duration(), 0.1f);
  float lowest = 2;
  float secondsToLowest = 0;
  float elapsed = 0;
  // The one second bound ends the loop should the tween not complete. The margin of 1e-6 below
  // keeps rounding noise at the bottom from moving secondsToLowest past the first frame that got
  // there.
  while (!whole->isComplete() && elapsed < 1) {
    f.engine.Tick(kFrame);
    elapsed += kFrame;
    if (f.ScaleX() < lowest - 1e-6f) {
      lowest = f.ScaleX();
      secondsToLowest = elapsed;
    }
  }
  EXPECT_NEAR(lowest, 1.6f, 1e-5f);
  EXPECT_NEAR(secondsToLowest, 0.05f, 2 * kFrame);
  EXPECT_NEAR(elapsed, 0.1f, 2 * kFrame) << "the returned tween lasts the whole press";
  for (int i = 0; i < 5; ++i) f.engine.Tick(kFrame);
  EXPECT_EQ(f.root->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST(SecMgrTest, APressMidShrinkStillEndsAtTheWakeScaleRates) {
  SectionFixture f;
  f.section->DoClickAni();
  // Three frames are 0.03 s of a 0.05 s shrink, so the second press lands with the scale between 2
  // and 1.6.
  f.engine.Tick(kFrame);
  f.engine.Tick(kFrame);
  f.engine.Tick(kFrame);
  const float midway = f.ScaleX();
  ASSERT_LT(midway, 2.0f);
  ASSERT_GT(midway, 1.6f);
  f.section->DoClickAni();
  float lowest = midway;
  for (int i = 0; i < 30; ++i) {
    f.engine.Tick(kFrame);
    lowest = std::min(lowest, f.ScaleX());
  }
  // Applied to the current scale instead, a second press at 1.8 would sink to 1.8 * 0.8 = 1.44.
  EXPECT_NEAR(lowest, 1.6f, 1e-5f) << "the rates apply to the wake scale, not the shrunk one";
  EXPECT_EQ(f.root->transform()->localScale(), (Vector3{2, 2, 2}));
}

TEST(SecMgrTest, RatesAndTimesAreTheScriptsToSet) {
  SectionFixture f;
  f.section->downScaleRate = 0.5f;
  f.section->downAniTime = 0.2f;
  auto down = f.section->DoDownAni();
  EXPECT_FLOAT_EQ(down->duration(), 0.2f);
  for (int i = 0; i < 30; ++i) f.engine.Tick(kFrame);
  EXPECT_TRUE(down->isComplete());
  EXPECT_EQ(f.root->transform()->localScale(), (Vector3{1, 1, 1}));
  // Also measured from the wake scale: 2 * 1.5 = 3, where the shrunk scale of 1 would give 1.5.
  f.section->upScaleRate = 1.5f;
  auto up = f.section->DoUpAni();
  for (int i = 0; i < 10; ++i) f.engine.Tick(kFrame);
  EXPECT_TRUE(up->isComplete());
  EXPECT_EQ(f.root->transform()->localScale(), (Vector3{3, 3, 3}));
}

TEST(SecMgrTest, HitTestsThroughTheStageCameraOnActivePolygonsOnly) {
  struct Case {
    const char* name;
    bool stageCamera;
    bool childActive;
    Vector3 screen;
    bool hit;
  };
  // With the camera at x 0, screen x 150 is world (150 - 100) * 0.1 = 5, inside the child's 4..6;
  // 100 is world 0, inside the root's -1..1; 20 is world -8, outside both. The inactive child case
  // uses the same point as the hit, so only the active flag decides it.
  const Case cases[] = {
      {"active child polygon", true, true, {150, 50, 10}, true},
      {"inactive child polygon", true, false, {150, 50, 10}, false},
      {"outside every polygon", true, true, {20, 50, 10}, false},
      {"root's own polygon", true, false, {100, 50, 10}, true},
      {"no stage camera", false, true, {150, 50, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SectionFixture f;
    engine::Screen::SetResolution(200, 100);  // one pixel is 0.1 world units
    // At the fixture's scale of 2 the child's 4..6 would stretch to 8..12 and the point at 5 would
    // miss.
    f.root->transform()->setLocalScale({1, 1, 1});
    // Both cameras are set up alike; the name is what makes the last case miss.
    auto* cameraObject = f.engine.CreateSceneObject(c.stageCamera ? "Stage Camera" : "Map Camera");
    cameraObject->transform()->setPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5);
    f.root->AddComponent<engine::PolygonCollider2D>()->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    auto* child = f.engine.CreateSceneObject("part", f.root);
    // Two polygons on one object: the second one holds the point.
    child->AddComponent<engine::PolygonCollider2D>()->setPoints({{-9, 8}, {-8, 8}, {-8, 9}});
    child->AddComponent<engine::PolygonCollider2D>()->setPoints({{4, -1}, {6, -1}, {6, 1}, {4, 1}});
    child->SetActive(c.childActive);
    EXPECT_EQ(f.section->Isclick(c.screen), c.hit);
    if (c.stageCamera) {
      EXPECT_NEAR(f.section->checkPoint.x, (c.screen.x - 100) * 0.1f, 1e-4f);
      EXPECT_NEAR(f.section->checkPoint.y, 0, 1e-4f);
    }
    // The resolution is static, so it would carry over into later tests.
    engine::Screen::SetResolution(1920, 1080);
  }
}

TEST(SecMgrTest, VisibleFadeClampsAndKeepsTheTint) {
  struct Case {
    float endValue, duration;
    float alpha;
    int framesToEnd;
  };
  // An end value of 1.7 clamps to 1 and -0.2 to 0. A duration of 0.5 s needs 50 frames, and 55
  // follow the first tick; zero and negative durations must be done within three frames in all.
  const Case cases[] = {{1.7f, 0.5f, 1.0f, 55}, {-0.2f, 0.5f, 0.0f, 55}, {0.3f, -1.0f, 0.3f, 2}, {0.3f, 0.0f, 0.3f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endValue);
    SectionFixture f;
    auto* sprite = f.Sprite(f.root, "body");
    auto* plain = f.Sprite(f.root, "plain", false);
    auto* hidden = f.Sprite(f.root, "hidden");
    hidden->sceneObject()->SetActive(false);
    f.section->DoVisibleAni(c.endValue, c.duration);
    f.engine.Tick(kFrame);
    // One frame into a 0.5 s fade the alpha is still close to its starting 0.5, well away from any
    // target here.
    if (c.duration > 0.1f) {
      const float partway = MaterialColor(sprite).a;
      EXPECT_GT(std::abs(partway - c.alpha), 0.05f) << "the fade takes the scripts' duration";
    }
    for (int i = 0; i < c.framesToEnd; ++i) f.engine.Tick(kFrame);
    const Color color = MaterialColor(sprite);
    EXPECT_NEAR(color.a, c.alpha, 1e-5f);
    EXPECT_NEAR(color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(color.g, 0.4f, 1e-6f);
    EXPECT_NEAR(color.b, 0.6f, 1e-6f);
    EXPECT_EQ(plain->drawnMaterial(), nullptr) << "a renderer without a material gets none";
    EXPECT_NEAR(MaterialColor(hidden).a, 0.5f, 1e-6f) << "inactive sprites are left alone";
  }
}

TEST(SecMgrTest, AFadeOutlivingItsRendererStopsQuietly) {
  SectionFixture f;
  auto* sprite = f.Sprite(f.root, "body");
  f.section->DoVisibleAni(0, 0.5f);
  f.engine.Tick(kFrame);
  f.engine.Destroy(sprite->sceneObject());
  // Runs past the fade's 0.5 s with its renderer gone; getting through the ticks is the whole
  // check.
  for (int i = 0; i < 60; ++i) f.engine.Tick(kFrame);
  SUCCEED();
}

TEST(SecMgrTest, ColourStringsTintActiveMaterials) {
  struct Case {
    const char* text;
    // Six digits imply alpha 1, and eight carry it last: 80 hex is 128 / 255. A missing hash, five
    // digits, non-hex letters and an empty string parse to nothing.
    std::optional<Color> parsed;
  };
  const Case cases[] = {
      {"#00FF0080", Color{0, 1, 0, 128 / 255.0f}},
      {"#ff000000", Color{1, 0, 0, 0}},
      {"#3366cc", Color{0.2f, 0.4f, 0.8f, 1}},
      {"00FF00", std::nullopt},
      {"#00FF0", std::nullopt},
      {"#00GG00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SectionFixture f;
    auto* sprite = f.Sprite(f.root, "body");
    auto* hidden = f.Sprite(f.root, "hidden");
    hidden->sceneObject()->SetActive(false);
    const auto parsed = world::ParseHtmlColor(c.text);
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
    f.section->SetColor(c.text);
    const Color expected = c.parsed.value_or(Color{0.2f, 0.4f, 0.6f, 0.5f});  // unparsed: unchanged
    const Color got = MaterialColor(sprite);
    EXPECT_NEAR(got.r, expected.r, 1e-6f);
    EXPECT_NEAR(got.g, expected.g, 1e-6f);
    EXPECT_NEAR(got.b, expected.b, 1e-6f);
    EXPECT_NEAR(got.a, expected.a, 1e-6f);
    EXPECT_NEAR(MaterialColor(hidden).a, 0.5f, 1e-6f);
  }
}

TEST(SecMgrTest, ScriptsPressAndWaitForTheWholeTween) {
  SectionFixture f;
  lua::State state;
  // The list is a shared singleton: cleared first to drop what earlier tests registered, and again
  // after binding so that nothing leaks into later ones.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  gui::RegisterGuiLuaBindings();
  Tessaro::RegisterWorldLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  state.DoString(R"(
    function Press(sec)
      sec.upAniTime = 0.1
      sec.downScaleRate = 0.5
      local t = sec:DoClickAni()
      return t, sec.upAniTime, sec.downScaleRate
    end
    function Done(t) return t.isComplete end)",
                 "sections");
  auto out = state.CallByName("Press", f.section);
  ASSERT_TRUE(out);
  EXPECT_NEAR((*out)[1].AsNumber(), 0.1, 1e-6);
  EXPECT_NEAR((*out)[2].AsNumber(), 0.5, 1e-6);
  for (int i = 0; i < 10; ++i) f.engine.Tick(kFrame);
  // The script made the up part 0.1 s, so the press lasts 0.05 + 0.1 = 0.15 s: unfinished after
  // ten frames, finished after twenty.
  EXPECT_FALSE((*state.CallByName("Done", (*out)[0]))[0].AsBool());
  for (int i = 0; i < 10; ++i) f.engine.Tick(kFrame);
  EXPECT_TRUE((*state.CallByName("Done", (*out)[0]))[0].AsBool());
  EXPECT_EQ(f.root->transform()->localScale(), (Vector3{2, 2, 2}));
}

}  // namespace
