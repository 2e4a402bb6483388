// Buildings on the city map: the floors kept at the first frame, the tint, the
// centring, day and night, click shapes and hit tests; the flag and pole loads
// answered in the order the test chooses; the home building; the scripts' view.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AssetSource.h"
#include "core/PrefabSource.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineComponents.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/gui/LuaBindings.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/Registration.h"
#include "world/buildings/BuildingItem.h"
#include "world/buildings/HomeBuildingItem.h"
#include "world/buildings/flagObj.h"
#include "world/map/mapObj.h"

using engine::Color;
using engine::SceneObject;
using engine::Vector3;
using Tessaro::AssetSource;
using world::BuildingItem;
using world::flagObj;
using world::HomeBuildingItem;

namespace {

// The roof's height before any floor is taken out; expected heights are this value less the drop.
constexpr float kRoofY = 2.0f;

// A tower of bottom, middle1..middle8 and roof, each with a sprite.
struct Tower {
  // Declared first and so destroyed last, after the pointers into it are of no more use. The
  // constructor runs no frame, which leaves a test free to set the floor count and colour that the
  // building reads at its first one.
  engine::Engine engine;
  SceneObject* root = nullptr;
  BuildingItem* building = nullptr;

  Tower() {
    root = engine.CreateSceneObject("building");
    building = root->AddComponent<BuildingItem>();
    // The offset from the root matters: the building remembers it as orgVector, and centring
    // shifts the root by it.
    building->building_bottom = Part("bottom", {0.5f, 0.25f, 0});
    // The floors stand 0.15 apart, the same amount by which the roof comes down for a floor
    // removed.
    for (int i = 1; i <= 8; ++i) Part(("middle" + std::to_string(i)).c_str(), {0, 0.15f * i, 0});
    building->building_roof = Part("roof", {0, kRoofY, 0});
  }
  // Without a parent the part goes directly under the root. The renderer lets the tint tests read
  // a colour from whatever part they choose.
  SceneObject* Part(const char* name, Vector3 at, SceneObject* parent = nullptr) {
    auto* part = engine.CreateSceneObject(name, parent ? parent : root);
    part->transform()->setLocalPosition(at);
    part->AddComponent<engine::SpriteRenderer>();
    return part;
  }
  // Counts the floors by name, so it tells how many are left but not whether they are the lowest
  // ones; a test that cares looks these up itself.
  int Floors() const {
    int n = 0;
    for (int i = 1; i <= 8; ++i) n += root->FindChild("middle" + std::to_string(i)) ? 1 : 0;
    return n;
  }
};

// A shop building: one part with a polygon and a box, three alternative shapes.
struct Shop {
  engine::Engine engine;
  SceneObject* root = nullptr;
  BuildingItem* building = nullptr;
  SceneObject* shop = nullptr;
  engine::PolygonCollider2D* shopPolygon = nullptr;
  engine::BoxCollider2D* box = nullptr;

  Shop() {
    root = engine.CreateSceneObject("shop");
    building = root->AddComponent<BuildingItem>();
    shop = engine.CreateSceneObject("part", root);
    // Away from the origin, so that centring has something to move and the hit tests need the
    // part's position to come out right.
    shop->transform()->setLocalPosition({1, 2, 0});
    shopPolygon = shop->AddComponent<engine::PolygonCollider2D>();
    shopPolygon->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    box = shop->AddComponent<engine::BoxCollider2D>();
    // Larger than the polygon, which is 2 by 2, so there are points that lie in the box alone.
    box->setSize({6, 6});
    building->shopBuilding = shop;
    for (int i = 0; i < 3; ++i) {
      auto* entry = engine.CreateSceneObject("shape" + std::to_string(i), root);
      entry->AddComponent<engine::PolygonCollider2D>()->setPoints({{0, 0}, {1, 0}, {1, 1}});
      building->buildingPolygon.emplace_back(entry);
    }
    // The first frame is over when the constructor returns. What a test sets on this building
    // afterwards has to work without another start.
    engine.Tick(0.02f);
  }
  bool Active(int entry) const { return building->buildingPolygon[entry]->activeSelf(); }
  engine::PolygonCollider2D* EntryPolygon(int entry) const {
    return building->buildingPolygon[entry]->GetComponent<engine::PolygonCollider2D>();
  }
};

// A main camera over the origin: 200 × 100 pixels, one pixel 0.1 world units.
engine::Camera* MainCamera(engine::Engine& engine) {
  // The resolution is shared by the whole process, so tests that call this set 1920 × 1080 again
  // when they are done. Orthographic size 5 is half the view height: 10 units over 100 pixels give
  // 0.1 per pixel, and pixel (100, 50) looks at the origin.
  engine::Screen::SetResolution(200, 100);
  auto* object = engine.CreateSceneObject("Main Camera");
  // The building looks for the camera by way of this tag; an untagged camera would leave the hit
  // tests without one.
  object->setTag("MainCamera");
  object->transform()->setPosition({0, 0, -10});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->setOrthographic(true);
  camera->setOrthographicSize(5);
  return camera;
}

// Material and sprite loads that wait until the test answers them.
struct Loads {
  struct Material {
    std::string uri;
    AssetSource::MaterialDone done;
  };
  struct Sprites {
    std::string bundle, asset, url;
    AssetSource::SpritesDone done;
  };
  // Requests are kept in the order they were made and stay after an answer, so a test can answer
  // them in any order, or the same one twice.
  std::vector<Material> materials;
  std::vector<Sprites> sprites;

  // The installed loaders are global and hold this object's address. It must therefore stay where
  // it was built, and a second one alive at the same time would take over its requests.
  Loads() {
    AssetSource::InstallMaterialLoader([this](const std::string& uri, engine::Material*, AssetSource::MaterialDone done) {
      materials.push_back({uri, std::move(done)});
    });
    AssetSource::InstallSpriteLoader([this](const std::string& bundle, const std::string& asset, const std::string& url,
                                            AssetSource::SpritesDone done) {
      sprites.push_back({bundle, asset, url, std::move(done)});
    });
  }
  // Takes the loaders out before the lists they write to are gone; a later request would otherwise
  // write into a dead object.
  ~Loads() {
    AssetSource::InstallMaterialLoader(nullptr);
    AssetSource::InstallSpriteLoader(nullptr);
  }
  // A reply carries the URL it answers, and the flag compares that with its latest request. A
  // failed load is played with an empty URL, whatever was asked for.
  void AnswerSprites(size_t index, std::vector<engine::Object*> objects, bool failed = false) {
    sprites.at(index).done(objects, failed ? std::string() : sprites[index].url);
  }
};

struct Flag {
  // Empty when the test shares an engine. It stands before the reference because members are set
  // up in this order and the reference may be bound to it; it is also destroyed after loads, so
  // the loaders are gone before the engine is.
  std::unique_ptr<engine::Engine> own;
  engine::Engine& engine;
  Loads loads;
  SceneObject* object = nullptr;
  flagObj* flag = nullptr;
  engine::SpriteRenderer* pole = nullptr;
  engine::SkinnedMeshRenderer* cloth = nullptr;
  engine::Material* clothMaterial = nullptr;
  engine::Texture2D* texture = nullptr;

  explicit Flag(engine::Engine* shared = nullptr)
      : own(shared ? nullptr : std::make_unique<engine::Engine>()), engine(shared ? *shared : *own) {
    object = engine.CreateSceneObject("flag");
    flag = object->AddComponent<flagObj>();
    auto* poleObject = engine.CreateSceneObject("pole", object);
    // Starts hidden, so that a test can see a flag or pole request switch it on.
    poleObject->SetActive(false);
    pole = poleObject->AddComponent<engine::SpriteRenderer>();
    cloth = engine.CreateSceneObject("cloth", object)->AddComponent<engine::SkinnedMeshRenderer>();
    // Untextured on purpose: the texture is made at the end of this constructor, so Material(true)
    // would still find a null one here.
    clothMaterial = Material(false);
    cloth->setSharedMaterial(clothMaterial);
    flag->sr = pole;
    flag->srr = cloth;
    flag->mat = Material(false);
    texture = engine.Adopt(std::make_unique<engine::Texture2D>("flag", engine::ImageRGBA8(4, 4)));
  }
  // Whether the material has a texture is what tells a good load from a failed one, so tests ask
  // for false to play a failure. The engine keeps the material; the pointer is for comparing.
  engine::Material* Material(bool textured) {
    auto* m = engine.Adopt(std::make_unique<engine::Material>("Unlit/Flag"));
    if (textured) m->setMainTexture(texture);
    return m;
  }
  engine::Sprite* Sprite(const char* name) {
    return engine.Adopt(std::make_unique<engine::Sprite>(name, texture, engine::Rect{0, 0, 4, 4}, engine::Vector2{}));
  }
};

// The roof comes down 0.15 for each floor missing from eight: three floors leave 5 × 0.15 = 0.75,
// none leave 8 × 0.15 = 1.2. Counts outside 0 to 8 are pulled into that range, so 20 keeps all
// floors and -2 keeps none. Without a call one floor stays and the drop is 7 × 0.15 = 1.05.
TEST(BuildingItemTest, FloorsAboveTheCountGoAndTheRoofComesDown) {
  struct Case {
    std::optional<int> shopLv;  // none: the default of one floor
    int floors;
    float roofDrop;
  };
  const Case cases[] = {{3, 3, 0.75f}, {20, 8, 0}, {0, 0, 1.2f}, {-2, 0, 1.2f}, {8, 8, 0}, {{}, 1, 1.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shopLv.value_or(-99));
    Tower t;
    if (c.shopLv) t.building->SetShopLv(*c.shopLv);
    t.engine.Tick(0.02f);
    EXPECT_EQ(t.Floors(), c.floors);
    // The floors kept must be the lowest ones, counted up from middle1, or a gap would open above
    // the bottom.
    for (int i = 1; i <= c.floors; ++i) EXPECT_NE(t.root->FindChild("middle" + std::to_string(i)), nullptr) << i;
    const Vector3 roof = t.building->building_roof->transform()->localPosition();
    EXPECT_NEAR(roof.y, kRoofY - c.roofDrop, 1e-5f);
    EXPECT_EQ(roof.x, 0);
    // Root, bottom, the floors kept and the roof, in hierarchy order.
    ASSERT_EQ(t.building->buildingObjs.size(), static_cast<size_t>(c.floors + 3));
    EXPECT_EQ(t.building->buildingObjs.front().get(), t.root);
    EXPECT_EQ(t.building->buildingObjs.back().get(), t.building->building_roof.get());
    EXPECT_EQ(t.building->orgVector, (Vector3{0.5f, 0.25f, 0}));
    // Read once: a later count changes nothing.
    t.building->SetShopLv(8);
    t.engine.Tick(0.02f);
    EXPECT_EQ(t.Floors(), c.floors);
  }
}

TEST(BuildingItemTest, TintGoesToActiveRenderersNotToMaterials) {
  Tower t;
  auto* material = t.engine.Adopt(std::make_unique<engine::Material>("Sprites/Default"));
  auto* bottomSprite = t.building->building_bottom->GetComponent<engine::SpriteRenderer>();
  bottomSprite->setSharedMaterial(material);
  // Nested one level deeper than the other parts, to show that the tint goes down the whole tree.
  auto* window = t.Part("window", {}, t.building->building_bottom.get());
  auto* hidden = t.Part("hidden", {});
  // Hidden before the first frame, in which the default colour is applied, and so expected to stay
  // white.
  hidden->SetActive(false);
  t.building->setDefultColor("#FF000080");
  t.engine.Tick(0.02f);
  // The last two digits are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  const Color red{1, 0, 0, 128.0f / 255.0f};
  for (auto* part : {t.root->FindChild("bottom"), window, t.root->FindChild("roof")}) {
    const Color c = part->GetComponent<engine::SpriteRenderer>()->color();
    EXPECT_NEAR(c.r, red.r, 1e-6f);
    EXPECT_NEAR(c.g, 0, 1e-6f);
    EXPECT_NEAR(c.a, red.a, 1e-6f) << part->name();
  }
  EXPECT_EQ(hidden->GetComponent<engine::SpriteRenderer>()->color(), Color::white());
  // The renderer's own colour changes and the shared material does not; otherwise other objects
  // drawn with that material would be tinted as well.
  EXPECT_EQ(material->GetColor("_Color"), Color::white());
  // Takes effect at once, with no frame in between. Six digits give no alpha, so the colour
  // becomes opaque.
  t.building->SetColor("#00FF00");
  EXPECT_EQ(window->GetComponent<engine::SpriteRenderer>()->color(), (Color{0, 1, 0, 1}));
  engine::LogCapture log;
  // Text that is no colour leaves the last tint in place and is reported, rather than turning the
  // parts to some default.
  t.building->SetColor("green");
  EXPECT_EQ(window->GetComponent<engine::SpriteRenderer>()->color(), (Color{0, 1, 0, 1}));
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "\"green\" is not an HTML colour"));
}

TEST(BuildingItemTest, CentringMovesOncePerChangeOfState) {
  Tower t;
  t.root->transform()->setLocalPosition({10, 20, 0});
  // The frame has to come first, because the bottom's offset is read in it. Centring then
  // subtracts that offset from the root: (10, 20) less (0.5, 0.25) is (9.5, 19.75), and leaving
  // the centred state adds it back.
  t.engine.Tick(0.02f);
  const Vector3 bottom = t.building->building_bottom->transform()->localPosition();
  // Repeated values are the point: a second true must not subtract the offset again, nor a second
  // false add it twice.
  const bool calls[] = {true, true, false, false, true};
  const Vector3 expected[] = {{9.5f, 19.75f, 0}, {9.5f, 19.75f, 0}, {10, 20, 0}, {10, 20, 0}, {9.5f, 19.75f, 0}};
  for (size_t i = 0; i < std::size(calls); ++i) {
    t.building->SetToCenterPos(calls[i]);
    EXPECT_EQ(t.building->isCenter, calls[i]);
    EXPECT_EQ(t.root->transform()->localPosition(), expected[i]) << i;
    EXPECT_EQ(t.building->building_bottom->transform()->localPosition(), bottom) << "parts follow the root";
  }

}

// With a shop part it is this part and not the root that moves: to zero when centred, and back to
// its own (1, 2) afterwards. The old place must be remembered, as zero says nothing about it.
TEST(BuildingItemTest, CentringAShopPlacesItsPart) {
  Shop s;
  s.building->SetToCenterPos(true);
  EXPECT_EQ(s.shop->transform()->localPosition(), (Vector3{0, 0, 0}));
  s.building->SetToCenterPos(false);
  EXPECT_EQ(s.shop->transform()->localPosition(), (Vector3{1, 2, 0}));
}

TEST(BuildingItemTest, NightAndDayDrawAtTheLowerOrder) {
  struct Case {
    int dayOrder, nightOrder;  // -1: that version has no sprite
    int expectDay, expectNight;
  };
  // With 5 and 3 both versions end at 3. If either has no sprite there is nothing to compare and
  // the other keeps its order, as the third case shows. In the last case the lower order is 100000
  // but the result is 99999, so the order is also capped from above.
  const Case cases[] = {{5, 3, 3, 3}, {2, 7, 2, 2}, {5, -1, 5, -1}, {-1, -1, -1, -1}, {100000, 100001, 99999, 99999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dayOrder);
    Shop s;
    auto* day = s.engine.CreateSceneObject("day", s.root);
    auto* night = s.engine.CreateSceneObject("night", s.root);
    if (c.dayOrder >= 0) day->AddComponent<engine::SpriteRenderer>()->setSortingOrder(c.dayOrder);
    if (c.nightOrder >= 0) night->AddComponent<engine::SpriteRenderer>()->setSortingOrder(c.nightOrder);
    s.building->dayObj = day;
    s.building->nightObj = night;  // set after the first frame: looked up on the call
    // Three switches in a row also check that the order settles and does not drift with further
    // calls.
    for (bool value : {true, false, true}) {
      s.building->SetBuildToNight(value);
      EXPECT_EQ(night->activeSelf(), value);
      EXPECT_EQ(day->activeSelf(), !value);
    }
    if (c.dayOrder >= 0) {
      EXPECT_EQ(day->GetComponent<engine::SpriteRenderer>()->sortingOrder(), c.expectDay);
    }
    if (c.nightOrder >= 0) {
      EXPECT_EQ(night->GetComponent<engine::SpriteRenderer>()->sortingOrder(), c.expectNight);
    }
  }
}

TEST(BuildingItemTest, ChosenClickShapeIsShownAndTheOthersHidden) {
  Shop s;
  s.building->ResetPolygon(0);
  EXPECT_TRUE(s.Active(0));
  EXPECT_FALSE(s.Active(1));
  EXPECT_FALSE(s.Active(2));
  EXPECT_EQ(s.building->polygon.get(), s.EntryPolygon(0));
  s.building->ResetPolygon(2);  // the last one too, and an earlier choice comes back hidden
  EXPECT_FALSE(s.Active(0));
  EXPECT_TRUE(s.Active(2));
  EXPECT_EQ(s.building->polygon.get(), s.EntryPolygon(2));
  // One past the end and below zero: no entry is chosen, all are hidden, and clicks fall back to
  // the shop part's polygon.
  for (int outside : {3, -1}) {
    s.building->ResetPolygon(outside);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.Active(i)) << outside << " " << i;
    EXPECT_EQ(s.building->polygon.get(), s.shopPolygon);
  }
  // Removes the polygon but not its object, so entry 1 can still be shown while having no shape to
  // give.
  s.engine.DestroyImmediate(s.EntryPolygon(1));
  s.building->ResetPolygon(1);  // an entry without a polygon: the shop part's
  EXPECT_TRUE(s.Active(1));
  EXPECT_EQ(s.building->polygon.get(), s.shopPolygon);
  // With no entries even index 0 is outside the list, so the fallback must hold here too.
  s.building->buildingPolygon.clear();
  s.building->ResetPolygon(0);
  EXPECT_EQ(s.building->polygon.get(), s.shopPolygon);
}

TEST(BuildingItemTest, HitTestsThroughTheMainCamera) {
  struct Case {
    const char* name;
    Vector3 screen;
    bool boxActive, boxEnabled;
    bool click, clickBox;
  };
  // The shop part stands at (1, 2): its polygon covers 0..2 × 1..3, its box -2..4 × -1..5.
  const Case cases[] = {
      {"polygon and box", {110, 70, 10}, true, true, true, true},
      {"box only", {130, 45, 10}, true, true, true, true},
      {"box, its object inactive", {130, 45, 10}, false, true, false, false},
      {"box disabled", {130, 45, 10}, true, false, false, false},
      {"outside", {190, 95, 10}, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop s;
    MainCamera(s.engine);
    // The box on an object of its own, so it can be switched off alone.
    auto* boxObject = s.engine.CreateSceneObject("box", s.shop);
    auto* box = boxObject->AddComponent<engine::BoxCollider2D>();
    box->setSize({6, 6});
    // Replaces what the building tests against. The part's first box stays active and covers (3,
    // -0.5) as well, so the misses expected for a hidden or disabled box also show that only the
    // assigned one counts.
    s.building->box = box;
    boxObject->SetActive(c.boxActive);
    box->setEnabled(c.boxEnabled);
    EXPECT_EQ(s.building->Isclick(c.screen), c.click);
    // The point is left behind by the Isclick call above, so it can be compared only after that
    // call.
    EXPECT_NEAR(s.building->checkPoint.x, (c.screen.x - 100) * 0.1f, 1e-4f);
    EXPECT_NEAR(s.building->checkPoint.y, (c.screen.y - 50) * 0.1f, 1e-4f);
    EXPECT_EQ(s.building->IsClickBox(c.screen), c.clickBox);
    engine::Screen::SetResolution(1920, 1080);
  }
}

TEST(BuildingItemTest, ListedPartsPolygonsHitAndNoCameraAnswersFalse) {
  Tower t;
  // Added before the first frame, in which the parts are listed and the roof comes down. By
  // default one floor is kept, so the roof drops from 2 to 0.95 and its polygon covers y from
  // -0.05 to 1.95; pixel (100, 60) is (0, 1), inside it.
  auto* polygon = t.building->building_roof->AddComponent<engine::PolygonCollider2D>();
  polygon->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  t.engine.Tick(0.02f);
  EXPECT_FALSE(t.building->Isclick({100, 70, 10})) << "no main camera";
  MainCamera(t.engine);
  EXPECT_TRUE(t.building->Isclick({100, 60, 10})) << "the roof at (0, 0.95)";
  EXPECT_FALSE(t.building->IsClickBox({100, 60, 10})) << "no box";
  engine::Screen::SetResolution(1920, 1080);
}

TEST(BuildingItemTest, FlagCallsShowTheFlagAndReachIt) {
  Flag f;
  auto* root = f.engine.CreateSceneObject("b");
  auto* building = root->AddComponent<BuildingItem>();
  building->SetFlag("x@y");  // no flag: nothing
  f.object->SetActive(false);
  building->flag = f.flag;
  building->SetFlagPole("flags@pole");
  EXPECT_TRUE(f.object->activeSelf());
  EXPECT_EQ(f.flag->poleUrl, "flags@pole");
  // Hidden again so that the next call has something to undo: SetFlag must show the flag just as
  // SetFlagPole did.
  building->SetFlagShow(false);
  EXPECT_FALSE(f.object->activeSelf());
  building->SetFlag("flags@red");
  EXPECT_TRUE(f.object->activeSelf());
  // One request and not two: the SetFlag made before there was a flag never got as far as the
  // loader.
  ASSERT_EQ(f.loads.materials.size(), 1u);
  EXPECT_EQ(f.loads.materials[0].uri, "flags@red");
  auto* effect = f.engine.CreateSceneObject("effect", root);
  building->buildingEffext = effect;
  building->SetBuildEffect(false);
  EXPECT_FALSE(effect->activeSelf());
}

TEST(FlagObjTest, PoleShowsTheReplyToTheLatestRequestOnly) {
  Flag f;
  engine::Sprite* a = f.Sprite("a");
  engine::Sprite* b = f.Sprite("b");
  f.flag->SetFlagPole("Flags/Pole@A");
  f.flag->SetFlagPole("Flags/Pole@B");
  EXPECT_TRUE(f.pole->sceneObject()->activeSelf());
  ASSERT_EQ(f.loads.sprites.size(), 2u);
  // The address is lower-cased and split: the bundle is the part before the @, while the asset
  // name is the last path segment with the @ left in.
  EXPECT_EQ(f.loads.sprites[1].bundle, "flags/pole");
  EXPECT_EQ(f.loads.sprites[1].asset, "pole@b");
  // Answered in reverse. B matches the latest URL and is shown; A comes after it and no longer
  // matches.
  f.loads.AnswerSprites(1, {b});
  f.loads.AnswerSprites(0, {a});
  EXPECT_EQ(f.pole->sprite(), b) << "A's late reply is dropped";
  // The second request is answered once more, now as a failure. Its empty URL differs from the
  // latest one, so the sprite stays.
  f.loads.AnswerSprites(1, {}, true);
  EXPECT_EQ(f.pole->sprite(), b) << "a failed reply carries no URL";
  f.flag->SetFlagPole("");
  // An empty address is still passed on as the third request. Here the empty URL of the failure
  // does equal the latest one, so the reply counts, and having no sprite it clears the pole.
  f.loads.AnswerSprites(2, {}, true);
  EXPECT_EQ(f.pole->sprite(), nullptr) << "unless the latest URL was empty too";
}

// Names are compared without regard to case: $red finds Red. A sub-asset that is not there gives
// no sprite, even with others at hand. Without a sub-asset, a sprite that comes alone is taken
// under any name, and objects that are no sprites are passed over.
TEST(FlagObjTest, PoleSpriteChoice) {
  Flag f;
  engine::Sprite* red = f.Sprite("Red");
  engine::Sprite* blue = f.Sprite("blue");
  engine::Sprite* named = f.Sprite("Pole@Blue");  // an asset's name is its URI's last segment
  auto* texture = static_cast<engine::Object*>(f.texture);
  struct Case {
    const char* url;
    std::vector<engine::Object*> objects;
    engine::Sprite* shown;
  };
  const Case cases[] = {
      {"flags@pole$red", {blue, red}, red},  // the sub-asset names the sprite
      {"flags@pole$green", {blue, red}, nullptr},
      {"ui/flags/pole@blue", {red, named}, named},  // else the asset's own name
      {"flags@pole", {red}, red},         // a single sprite, whatever its name
      {"flags@pole", {texture}, nullptr},
      {"flags@pole", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Reset to blue for each case, so that a null result means the pole was cleared and not merely
    // left empty.
    f.pole->setSprite(blue);
    f.flag->SetFlagPole(c.url);
    f.loads.AnswerSprites(f.loads.sprites.size() - 1, c.objects);
    EXPECT_EQ(f.pole->sprite(), c.shown);
  }
}

TEST(FlagObjTest, ClothTakesTheLatestTexturedMaterial) {
  Flag f;
  engine::Material* a = f.Material(true);
  engine::Material* b = f.Material(true);
  f.flag->SetFlag("flags@a");
  f.flag->SetFlag("flags@b");
  EXPECT_TRUE(f.pole->sceneObject()->activeSelf());
  ASSERT_EQ(f.loads.materials.size(), 2u);
  f.loads.materials[1].done(b);
  f.loads.materials[0].done(a);
  EXPECT_EQ(f.cloth->sharedMaterial(), b) << "an older flag's late material is dropped";
  f.flag->SetFlag("flags@missing");
  f.loads.materials[2].done(f.Material(false));
  EXPECT_EQ(f.cloth->sharedMaterial(), b) << "a failed load (no texture) leaves the cloth";
  f.flag->SetFlag("flags@none");
  f.loads.materials[3].done(nullptr);
  EXPECT_EQ(f.cloth->sharedMaterial(), b);
  // Without a base material nothing is asked for; a flag destroyed meanwhile gets nothing.
  f.flag->SetFlag("flags@c");
  f.flag->mat = nullptr;
  f.flag->SetFlag("flags@d");
  // The five are a, b, missing, none and c. The request for d is not made, because the base
  // material was cleared before it.
  EXPECT_EQ(f.loads.materials.size(), 5u);
  // The request for c is still open when the flag goes. Its answer must find that out and touch
  // nothing; the cloth is a child of the flag and has gone with it, so nothing is left to compare.
  f.engine.DestroyImmediate(f.object);
  f.loads.materials[4].done(a);
}

// No loaders are installed here, so a pole request fails at once, within the call. Without a pole
// the call returns before it stores the URL, which is why poleUrl is still empty.
TEST(FlagObjTest, WithoutLoadersTheFlagStaysAndThePoleClears) {
  engine::Engine engine;
  auto* object = engine.CreateSceneObject("flag");
  auto* flag = object->AddComponent<flagObj>();
  flag->SetFlagPole("flags@a");  // no pole: nothing
  EXPECT_TRUE(flag->poleUrl.empty());
  auto* pole = engine.CreateSceneObject("pole", object)->AddComponent<engine::SpriteRenderer>();
  flag->sr = pole;
  pole->setSprite(engine.Adopt(std::make_unique<engine::Sprite>("s", nullptr, engine::Rect{}, engine::Vector2{})));
  flag->SetFlagPole("");
  EXPECT_EQ(pole->sprite(), nullptr) << "the failure reply, matching an empty latest URL";
}

TEST(HomeBuildingItemTest, NightAndDaySwitchBothVersions) {
  engine::Engine engine;
  auto* home = engine.CreateSceneObject("home")->AddComponent<HomeBuildingItem>();
  // Both versions are still null here, so the call must check each before switching it.
  home->SetBuildToNight(true);  // nothing set: nothing happens
  auto* day = engine.CreateSceneObject("day", home->sceneObject());
  auto* night = engine.CreateSceneObject("night", home->sceneObject());
  home->dayObj = day;
  home->nightObj = night;
  for (bool value : {true, false, true}) {
    home->SetBuildToNight(value);
    EXPECT_EQ(day->activeSelf(), !value);
    EXPECT_EQ(night->activeSelf(), value);
  }
}

TEST(HomeBuildingItemTest, TheMapsNightReachesItsHomeBuildingAndFlag) {
  engine::RegisterEngineComponents();
  Tessaro::RegisterWorldComponents();
  Flag f;
  auto home = engine::BuildSceneTree(engine::ParseSceneJson(R"({
    "name": "home", "components": [ { "type": "HomeBuildingItem", "dayObj": "day", "nightObj": "night" } ],
    "children": [ { "name": "day" }, { "name": "night" } ] })"),
                                     engine::NoAssets{});
  std::vector<Tessaro::PrefabSource::Callback> loads;
  // The callback is kept instead of called, so the map is switched to night while its home is
  // still loading. The lambda refers to the local list and is taken out again below, before that
  // list ends.
  Tessaro::PrefabSource::Install([&](std::string_view, Tessaro::PrefabSource::Callback done) {
    loads.push_back(std::move(done));
  });
  auto* root = f.engine.CreateSceneObject("map");
  auto* map = root->AddComponent<world::mapObj>();
  map->homeBuilding = f.engine.CreateSceneObject("homeBuilding", root);
  map->flag = f.object;
  map->SetDayOrNight(true);
  map->SetHomeBuilding("Model/Home/h1");
  ASSERT_EQ(loads.size(), 1u);
  // The template stays with this test and the map makes a copy, so the checks below look at the
  // child of homeBuilding and not at home.
  loads[0](home.get());
  Tessaro::PrefabSource::Install(nullptr);
  SceneObject* copy = map->homeBuilding->children().at(0).get();
  auto* item = copy->GetComponent<HomeBuildingItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->dayObj->activeSelf()) << "the night look right after the load";
  EXPECT_TRUE(item->nightObj->activeSelf());
  // A later switch must reach the copy as well; otherwise the night would merely have been applied
  // once, at the load.
  map->SetDayOrNight(false);
  EXPECT_TRUE(item->dayObj->activeSelf());
  EXPECT_FALSE(item->nightObj->activeSelf());
  map->SetFlagPole("flags@p");
  map->SetFlag("flags@f");
  EXPECT_EQ(f.flag->poleUrl, "flags@p");
  ASSERT_EQ(f.loads.materials.size(), 1u);
  EXPECT_EQ(f.loads.materials[0].uri, "flags@f");
}

TEST(BuildingItemTest, TemplateCopiesFindTheirOwnParts) {
  engine::RegisterEngineComponents();
  Tessaro::RegisterWorldComponents();
  engine::Engine engine;
  auto description = engine::ParseSceneJson(R"({
    "name": "b", "components": [ { "type": "BuildingItem", "building_bottom": "bottom",
      "building_roof": "roof", "dayObj": "day", "nightObj": "night", "flag": "flag",
      "buildingPolygon": ["s0", "s1"], "middleNum": 1, "maxMiddleNum": 2, "middleHeight": 0.5,
      "defultColor": "#0000FF" } ],
    "children": [
      { "name": "bottom", "position": [0, 1, 0], "components": [ { "type": "SpriteRenderer" } ] },
      { "name": "middle1" }, { "name": "middle2" },
      { "name": "roof", "position": [0, 3, 0] },
      { "name": "day" }, { "name": "night" }, { "name": "s0" }, { "name": "s1" },
      { "name": "flag", "components": [ { "type": "flagObj" } ] } ] })");
  auto original = engine::BuildSceneTree(description, engine::NoAssets{});
  auto* copy = engine.Instantiate(*original);
  auto* building = copy->GetComponent<BuildingItem>();
  ASSERT_NE(building, nullptr);
  engine.Tick(0.02f);
  EXPECT_EQ(building->building_roof->parent(), copy);
  // One floor of at most two is kept, so the roof drops (2 - 1) × 0.5, from 3 to 2.5.
  EXPECT_NEAR(building->building_roof->transform()->localPosition().y, 2.5f, 1e-6f);
  EXPECT_EQ(copy->FindChild("middle2"), nullptr);
  EXPECT_NE(copy->FindChild("middle1"), nullptr);
  // A parent equal to the copy proves the paths were resolved inside it. A reference into the
  // template would have the right name but the wrong parent.
  EXPECT_EQ(building->flag->sceneObject()->parent(), copy);
  ASSERT_EQ(building->buildingPolygon.size(), 2u);
  EXPECT_EQ(building->buildingPolygon[1]->parent(), copy);
  EXPECT_EQ(building->building_bottom->GetComponent<engine::SpriteRenderer>()->color(), (Color{0, 0, 1, 1}));
  building->SetBuildToNight(false);
  EXPECT_TRUE(building->dayObj->activeSelf());
  EXPECT_FALSE(building->nightObj->activeSelf());
  // Floors are removed in the copy alone; a template that lost them would hand out shorter
  // buildings from then on.
  EXPECT_NE(original->FindChild("middle2"), nullptr) << "the template keeps its floors";
}

TEST(BuildingItemTest, ScriptsDriveBuildingsFlagsAndHomes) {
  Tower t;
  // Shares the tower's engine, so that the building and its flag live in one scene. Being declared
  // later, it is also destroyed before that engine.
  Flag f(&t.engine);
  lua::State state;
  // The list of bindings is shared by the process. It is emptied before, so that just these three
  // sets are bound, and again after, so that nothing is left for the next user.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  gui::RegisterGuiLuaBindings();
  Tessaro::RegisterWorldLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  auto* home = t.engine.CreateSceneObject("home")->AddComponent<HomeBuildingItem>();
  home->nightObj = t.engine.CreateSceneObject("homeNight", home->sceneObject());
  auto* shape = t.engine.CreateSceneObject("shape", t.root);
  t.building->flag = f.flag;
  state.DoString(R"(
    function Setup(b, shape)
      b:SetShopLv(2)
      b.DefultColor = "#FF0000"
      b.middleHeight = 0.5
      b.buildingPolygon = { shape }
      return b.middleHeight, #b.buildingPolygon, b.buildingPolygon[1] == shape
    end
    function Use(b, home, flag)
      b:ResetPolygon(5)
      b:SetBuildToNight(true)
      b:SetFlagPole("flags@p")
      flag:SetFlag("flags@f")
      home:SetBuildToNight(true)
      local ok = pcall(function() return b.DefultColor end)
      return b:Isclick({x = 1, y = 2, z = 3}), b:IsClickBox({x = 1, y = 2, z = 3}), ok, b.building_roof.name
    end)",
                 "buildings");
  {
    testsupport::StackBalance balanced(state);
    // Called before the first frame, because the floor count and the colour are read in it and
    // later changes to the count are ignored.
    auto out = state.CallByName("Setup", t.building, shape);
    ASSERT_TRUE(out);
    EXPECT_NEAR((*out)[0].AsNumber(), 0.5, 1e-6);
    EXPECT_EQ((*out)[1].AsNumber(), 1);
    EXPECT_TRUE((*out)[2].AsBool());
  }
  t.engine.Tick(0.02f);
  EXPECT_EQ(t.Floors(), 2);
  // Two of eight floors stay and the script set the height to 0.5, so the roof drops 6 × 0.5 = 3
  // and ends at -1.
  EXPECT_NEAR(t.building->building_roof->transform()->localPosition().y, kRoofY - 3.0f, 1e-5f);
  EXPECT_EQ(t.building->building_roof->GetComponent<engine::SpriteRenderer>()->color(), (Color{1, 0, 0, 1}));
  {
    testsupport::StackBalance balanced(state);
    auto out = state.CallByName("Use", t.building, home, f.flag);
    ASSERT_TRUE(out);
    // There is no main camera in this scene, so both hit tests answer false whatever the point.
    EXPECT_FALSE((*out)[0].AsBool());
    EXPECT_FALSE((*out)[1].AsBool());
    EXPECT_FALSE((*out)[2].AsBool()) << "DefultColor can only be written";
    EXPECT_EQ((*out)[3].AsString(), "roof");
  }
  // The script chose entry 5 of a list of one, which is outside it, so the single shape is hidden.
  EXPECT_FALSE(shape->activeSelf());
  EXPECT_EQ(f.flag->poleUrl, "flags@p");
  EXPECT_EQ(f.loads.materials.size(), 1u);
  EXPECT_TRUE(home->nightObj->activeSelf());
}

}  // namespace
