/*
 * Checks that starting a rescue operation puts one effect under each active marker of the chosen
 * map section, and that restarts, ends and destruction leave no stray ones. EffectStart asks
 * PrefabSource for one template per marker, and Loads holds those requests so that a test decides
 * when each is answered and with what. The answers fill curShowObjs, which the tests compare with
 * the scene tree. RescueFixture builds the map, the section s_12 and the template that they share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PrefabSource.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Renderer.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "world/LuaBindings.h"
#include "world/effects/DisasterRescueEffectController.h"

using Controller = DisasterRescueEffectController;
using Tessaro::PrefabSource;

namespace {

// A resource manager whose completions the test releases, in the order it likes.
struct Loads {
  // Answered entries stay in the vector, so an index names the same request for the whole test and
  // matches the index in uris.
  struct Pending {
    std::string uri;
    PrefabSource::Callback callback;
  };
  std::vector<Pending> pending;
  std::vector<std::string> uris;
  engine::SceneObject* effect = nullptr;  // the template every load answers with

  Loads() {
    // The lambda holds this, so a Loads object has to stay where it was built, and the destructor
    // must take the source out again.
    PrefabSource::Install([this](std::string_view uri, PrefabSource::Callback callback) {
      uris.emplace_back(uri);
      pending.push_back({std::string(uri), std::move(callback)});
    });
  }
  ~Loads() { PrefabSource::Install(nullptr); }
  void Complete(size_t index, bool found = true) {
    // Moved to a local first, so that a load requested while the callback runs can grow pending
    // without moving the function being executed.
    auto callback = std::move(pending.at(index).callback);
    callback(found ? effect : nullptr);
  }
  void CompleteAll() {
    // The size is read on each pass, so requests that arrive during the loop are answered too.
    for (size_t i = 0; i < pending.size(); ++i)
      if (pending[i].callback) Complete(i);
  }
};

engine::SpriteRenderer* AddSprite(engine::Engine& engine, engine::SceneObject& object) {
  auto* sprite = object.AddComponent<engine::SpriteRenderer>();
  sprite->setSharedMaterial(engine.Adopt(std::make_unique<engine::Material>("Sprites/Default")));
  return sprite;
}

struct RescueFixture {
  // Members are destroyed in reverse order, so loads drops its source and its pending callbacks
  // while the engine still exists.
  engine::Engine engine;
  Loads loads;
  std::unique_ptr<engine::SceneObject> effectTemplate = engine::SceneObject::CreateDetached("npc@dis_3_lu");
  engine::SceneObject* map = nullptr;
  engine::SceneObject* section = nullptr;
  Controller* controller = nullptr;

  RescueFixture() {
    AddSprite(engine, *effectTemplate);
    // Body and light get a material each, and only the child carries the CarLight tag, which lets
    // a test tell their render queues apart.
    auto light = engine::SceneObject::CreateDetached("light");
    light->setTag("CarLight");
    AddSprite(engine, *light);
    effectTemplate->AddChild(std::move(light));
    loads.effect = effectTemplate.get();
    map = engine.CreateSceneObject("rescue");
    controller = map->AddComponent<Controller>();
    section = engine.CreateSceneObject("s_12", map);
  }
  engine::SceneObject* Marker(const char* name, engine::SceneObject* parent = nullptr) {
    return engine.CreateSceneObject(name, parent ? parent : section);
  }
  size_t LiveShown() const {
    size_t n = 0;
    for (auto& e : controller->curShowObjs)
      if (e && !e->destroyed()) ++n;
    return n;
  }
};

TEST(RescueEffectsTest, HeadingsPickTheSuffixInTheirOrder) {
  struct Case {
    const char* marker;
    const char* suffix;
  };
  // Pins the order LU, LD, RU, then RD as the fallback: a_RU_LD contains both RU and LD and gives
  // _LD, while LU_LD gives _LU although its LU has no underscore before it. Matching is
  // case-sensitive, so pos_ld falls through to _RD.
  const Case cases[] = {{"p1_LU", "_LU"}, {"p2_RD", "_RD"}, {"p3", "_RD"},      {"a_RU_LD", "_LD"},
                        {"x_RU", "_RU"},  {"LU_LD", "_LU"}, {"pos_ld", "_RD"}};
  for (const Case& c : cases) EXPECT_EQ(Controller::HeadingSuffix(c.marker), c.suffix) << c.marker;
  EXPECT_EQ(Controller::TemplateUri(3, "p1_LU"), "Model/Npc/npc@Dis_3_LU");
}

TEST(RescueEffectsTest, EveryActiveMarkerGetsAnEffectForItsHeading) {
  for (bool showLight : {true, false}) {
    SCOPED_TRACE(showLight);
    RescueFixture f;
    auto* p1 = f.Marker("p1_LU");
    auto* inner = f.Marker("a_RU_LD", p1);
    auto* p2 = f.Marker("p2_RD");
    auto* p3 = f.Marker("p3");
    // Two objects that must not cause a request: an inactive marker, and one in section s_1, whose
    // name is a prefix of s_12.
    f.Marker("off_LU")->SetActive(false);
    f.engine.CreateSceneObject("s_1", f.map)->AddChild(engine::SceneObject::CreateDetached("other_LU"));

    f.controller->EffectStart(3, 12, showLight);
    EXPECT_EQ(f.loads.uris, (std::vector<std::string>{"Model/Npc/npc@Dis_3_LU", "Model/Npc/npc@Dis_3_LD",
                                                      "Model/Npc/npc@Dis_3_RD", "Model/Npc/npc@Dis_3_RD"}));
    f.loads.Complete(3);  // completions in any order: the list follows them
    f.loads.Complete(0);
    f.loads.Complete(1);
    f.loads.Complete(2);
    ASSERT_EQ(f.controller->curShowObjs.size(), 4u);
    // Requests went out depth first as p1, inner, p2, p3, so completing 3, 0, 1, 2 lists them as
    // p3, p1, inner, p2.
    const engine::SceneObject* parents[] = {p3, p1, inner, p2};
    for (size_t i = 0; i < 4; ++i) {
      engine::SceneObject* effect = f.controller->curShowObjs[i].get();
      EXPECT_EQ(effect->parent(), parents[i]);
      EXPECT_EQ(effect->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
      EXPECT_EQ(effect->GetComponent<engine::SpriteRenderer>()->drawnMaterial()->renderQueue(), 3050);
      engine::SceneObject* light = effect->FindChild("light");
      ASSERT_NE(light, nullptr);
      EXPECT_EQ(light->activeSelf(), showLight);
      EXPECT_EQ(light->GetComponent<engine::SpriteRenderer>()->drawnMaterial()->renderQueue(), 3060);
    }
    EXPECT_EQ(f.effectTemplate->GetComponent<engine::SpriteRenderer>()->sharedMaterial()->renderQueue(),
              engine::Material::kDefaultRenderQueue)
        << "the template's material is not touched";
  }
}

TEST(RescueEffectsTest, ARestartReplacesTheShownEffects) {
  RescueFixture f;
  f.Marker("p1_LU");
  f.Marker("p2");
  f.controller->EffectStart(3, 12, true);
  f.loads.CompleteAll();
  auto first = f.controller->curShowObjs;
  ASSERT_EQ(first.size(), 2u);

  f.controller->EffectStart(4, 12, false);
  for (auto& effect : first) EXPECT_TRUE(!effect || effect->destroyed()) << "the first call's effects go first";
  ASSERT_EQ(f.loads.uris.size(), 4u) << "old instances are never taken for markers";
  EXPECT_EQ(f.loads.uris[2], "Model/Npc/npc@Dis_4_LU");
  EXPECT_EQ(f.loads.uris[3], "Model/Npc/npc@Dis_4_RD");
  f.loads.CompleteAll();
  f.engine.Tick(0.02f);
  EXPECT_EQ(f.LiveShown(), 2u);
  EXPECT_EQ(f.section->Descendants().size(), 2u + 2u * 2u);  // markers, each with an effect and its light

  f.controller->EffectStart(4, 99, true);  // no such section
  EXPECT_TRUE(f.controller->curShowObjs.empty());
  EXPECT_EQ(f.loads.uris.size(), 4u);
  f.engine.Tick(0.02f);
  EXPECT_EQ(f.section->Descendants().size(), 2u);
}

TEST(RescueEffectsTest, LateAndFailedLoadsLeaveNothingBehind) {
  struct Case {
    const char* name;
    void (*between)(RescueFixture&);  // runs after the start, before the completions
    size_t shown;
  };
  // No s_7 exists, so the replacement case requests nothing new and indices 0 and 1 still mean the
  // loads of the first start.
  const Case cases[] = {
      {"completed in time", [](RescueFixture&) {}, 2},
      {"ended before completion", [](RescueFixture& f) { f.controller->EffectEnd(); }, 0},
      {"replaced by another section", [](RescueFixture& f) { f.controller->EffectStart(3, 7, true); }, 0},
      {"marker destroyed meanwhile",
       [](RescueFixture& f) {
         f.engine.DestroyImmediate(f.section->FindChild("p1_LU"));
       },
       1},
      {"controller destroyed meanwhile", [](RescueFixture& f) { f.engine.DestroyImmediate(f.controller); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RescueFixture f;
    f.Marker("p1_LU");
    f.Marker("p2_RU");
    f.controller->EffectStart(3, 12, true);
    c.between(f);
    // Taken before the completions, since LiveShown goes through the raw controller pointer and
    // may run only while the component is still on the map.
    const bool controllerAlive = f.map->GetComponent<Controller>() != nullptr;
    f.loads.Complete(0);
    f.loads.Complete(1);
    f.engine.Tick(0.02f);
    if (controllerAlive) {
      EXPECT_EQ(f.LiveShown(), c.shown);
    }
    size_t effects = 0;
    // Counting by name in the tree also catches an effect that was attached but never listed in
    // curShowObjs. rfind at position 0 is a prefix test.
    for (auto* node : f.map->Descendants())
      if (node->name().rfind("npc@dis", 0) == 0) ++effects;
    EXPECT_EQ(effects, c.shown);
  }

  RescueFixture f;
  f.Marker("p1_LU");
  f.Marker("p2_RU");
  f.controller->EffectStart(3, 12, true);
  f.loads.Complete(0, false);  // not found: that marker stays empty
  f.loads.Complete(1);
  ASSERT_EQ(f.controller->curShowObjs.size(), 1u);
  EXPECT_EQ(f.controller->curShowObjs[0]->parent()->name(), "p2_RU");
}

TEST(RescueEffectsTest, ScriptsStartAndEndAnOperation) {
  RescueFixture f;
  f.Marker("p1_LD");
  lua::State state;
  // The binding list is shared by the whole process, so it is emptied before registering, to bind
  // just these two sets, and again after BindAll, so that nothing carries over into other tests.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  Tessaro::RegisterWorldLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  state.DoString("function Start(c) c:EffectStart(5, 12, false) end\nfunction Stop(c) c:EffectEnd() end", "rescue");
  state.CallByName("Start", f.controller);
  EXPECT_EQ(f.loads.uris, std::vector<std::string>{"Model/Npc/npc@Dis_5_LD"});
  f.loads.CompleteAll();
  EXPECT_EQ(f.controller->curShowObjs.size(), 1u);
  state.CallByName("Stop", f.controller);
  EXPECT_TRUE(f.controller->curShowObjs.empty());
}

}  // namespace
