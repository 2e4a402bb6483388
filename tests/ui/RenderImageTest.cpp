// The render-to-texture image: its camera set-up and layer cycle, renders while on
// the stage, model slots with late and stale loads, animator states, and the
// background quad (its UVs and the pixels it renders).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraCallbacks.h"
#include "platform/engine/render/RenderState.h"
#include "platform/engine/render/Renderer.h"
#include "tests/ui/UiFixture.h"
#include "ui/RenderImage.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Vector2;

// Records, during each render, the layers of the image's hierarchy and what the
// active target held before drawing.
class RenderProbe final : public engine::CloneableComponent<RenderProbe>, public engine::CameraCallbacks {
 public:
  std::string_view className() const override { return "RenderProbe"; }
  void OnPreRender() override {
    // Emptied at each render, so layers describes the latest one, while renders keeps counting
    // even if the hierarchy is not there yet.
    layers.clear();
    if (auto* root = sceneObject()->FindChild("RenderImage")) {
      layers.push_back(root->layer());
      for (auto* o : root->Descendants(false)) layers.push_back(o->layer());
    }
    ++renders;
  }
  std::vector<int> layers;
  int renders = 0;
};

// Lists the root first and then its descendants, in the same order as the probe, so the layers
// during and after a render can be compared directly.
std::vector<int> LayersBelow(SceneObject* root) {
  std::vector<int> out{root->layer()};
  for (auto* o : root->Descendants(false)) out.push_back(o->layer());
  return out;
}

class RenderImageTest : public uitest::UiTest {
 protected:
  RenderImageTest() {
    auto camera = SceneObject::CreateDetached("UICamera");
    auto* c = camera->AddComponent<engine::Camera>();
    c->setOrthographic(true);
    c->setBackgroundColor(Color::clear());
    // The probe sits on the template, so the instance made from it carries its own copy. That is
    // why the component has to be cloneable and why tests read it from the instance.
    camera->AddComponent<RenderProbe>();
    // A position away from the origin, so that finding the instance at (0, 0, 0) proves the set-up
    // moved it.
    camera->transform()->setPosition({5, 6, 7});
    shelf.Add("ui/camera", std::move(camera));

    // A model whose child 1 has a child 2 with the animator the "Show" check reads.
    auto model = SceneObject::CreateDetached("hero");
    model->AddComponent<engine::Animator>();
    model->AddChild(SceneObject::CreateDetached("mesh"));
    auto rig = SceneObject::CreateDetached("rig");
    for (const char* name : {"a", "b", "head"}) rig->AddChild(SceneObject::CreateDetached(name));
    // This animator is reached as child 1, then child 2. Changing the order of "mesh" and "rig",
    // or of the three names, would move it out of the place that isOver reads.
    rig->children()[2]->AddComponent<engine::Animator>();
    model->AddChild(std::move(rig));
    // Layer 3 differs from 8 and 10, the layers used during and between renders, so an untouched
    // model can be told apart.
    model->setLayer(3);
    shelf.Add("models/hero", std::move(model));
    // No children and no animators: the model that the state and "Show" code has to cope with.
    shelf.Add("models/flat", SceneObject::CreateDetached("flat"));

    placeholder = Keep(std::make_unique<gui::Graph>());
    // Fractional on purpose: the image cuts 8.7 by 4.2 down to 8 by 4 whole pixels.
    placeholder->SetSize(8.7f, 4.2f);
    gui::Root::inst().AddChild(placeholder);
  }

  // An image with its own texture, placed on the stage.
  gui::Image* AddImage(engine::ImageRGBA8 pixels, Rect at) {
    auto* texture = engine.Adopt(std::make_unique<engine::Texture2D>("bg", std::move(pixels)));
    auto* image = Keep(std::make_unique<gui::Image>());
    image->SetTexture(std::make_shared<gui::NTexture>(texture));
    image->SetXY(at.x, at.y);
    image->SetSize(at.width, at.height);
    gui::Root::inst().AddChild(image);
    return image;
  }

  // The request waits on the shelf until Complete answers it. The callback runs within that call,
  // while the local it captures by reference still exists. The result is null if no camera was
  // delivered.
  SceneObject* SetUpCamera(RenderImage& image) {
    SceneObject* delivered = nullptr;
    image.InitCamera("ui/camera", RenderImage::ObjectCallback([&](SceneObject* o) { delivered = o; }));
    shelf.Complete();
    return delivered;
  }

  gui::Graph* placeholder = nullptr;
};

TEST_F(RenderImageTest, CameraSetUpRendersOnStageOnlyAndKeepsTheHierarchyHidden) {
  RenderImage image(placeholder);
  EXPECT_EQ(image.width(), 8);
  EXPECT_EQ(image.height(), 4);
  EXPECT_EQ(placeholder->nativeObject(), image.image());

  SceneObject* instance = SetUpCamera(image);
  ASSERT_NE(instance, nullptr);
  auto* camera = image.camera();
  ASSERT_EQ(camera, instance->GetComponent<engine::Camera>());
  // 256 is 1 << 8, so the camera sees layer 8 alone. The hierarchy is put on that layer for the
  // length of a render and kept on 10 otherwise.
  EXPECT_EQ(camera->cullingMask(), 256);
  // The component stays disabled because the image asks for its renders itself; the counts below
  // would not hold if the engine rendered this camera as well.
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(instance->transform()->position(), (engine::Vector3{0, 0, 0}));
  EXPECT_TRUE(instance->keepAcrossSceneLoads());
  ASSERT_NE(image.modelRoot(), nullptr);
  EXPECT_EQ(image.modelRoot()->name(), "model_root");
  EXPECT_EQ(image.modelRoot()->parent()->name(), "RenderImage");
  EXPECT_EQ(image.background()->parent(), image.modelRoot()->parent());

  // On the stage already: the texture is made and one render happens at once.
  auto* probe = instance->GetComponent<RenderProbe>();
  engine::RenderTexture* texture = image.renderTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 8);
  EXPECT_EQ(texture->depth(), 24);
  EXPECT_EQ(image.image()->texture()->renderTexture(), texture);
  EXPECT_EQ(image.image()->blendMode, gui::BlendMode::None);
  EXPECT_EQ(probe->renders, 1);
  // The three entries are "RenderImage", the model root and the background. All are on layer 8
  // during the render and, as checked below, on 10 once it is over.
  EXPECT_EQ(probe->layers, (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(camera->targetTexture(), texture);
  EXPECT_EQ(engine::RenderState::Get().depth(), 0u) << "the previous target is back";
  EXPECT_EQ(LayersBelow(instance->FindChild("RenderImage")), (std::vector<int>{10, 10, 10}));

  // One render from the set-up plus one for each of the two ticks makes 3.
  engine.Tick(0.016f);
  engine.Tick(0.016f);
  EXPECT_EQ(probe->renders, 3) << "one render per frame";

  // Off the stage: no renders, the camera object sleeps, the texture stays.
  placeholder->RemoveFromParent();
  EXPECT_FALSE(instance->activeSelf());
  engine.Tick(0.016f);
  EXPECT_EQ(probe->renders, 3);
  EXPECT_EQ(image.renderTexture(), texture);

  gui::Root::inst().AddChild(placeholder);
  EXPECT_TRUE(instance->activeSelf());
  EXPECT_EQ(probe->renders, 4) << "one render on entering the stage";
  EXPECT_EQ(image.renderTexture(), texture);
  engine.Tick(0.016f);
  EXPECT_EQ(probe->renders, 5);

  // A second camera is refused; the first one keeps working.
  SceneObject* second = reinterpret_cast<SceneObject*>(1);
  image.InitCamera("ui/camera", RenderImage::ObjectCallback([&](SceneObject* o) { second = o; }));
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(shelf.pendingCount(), 0u);

  // Disposed: out of the per-frame list, the camera object gone.
  const size_t timers = gui::Stage::inst().timers().count();
  image.Dispose();
  EXPECT_EQ(gui::Stage::inst().timers().count(), timers - 1);
  EXPECT_EQ(image.camera(), nullptr);
  EXPECT_EQ(placeholder->nativeObject(), nullptr);
  // One more frame after Dispose, which would reach the disposed image if its callback were still
  // registered.
  engine.Tick(0.016f);
}

TEST_F(RenderImageTest, ModelSlotsIgnoreStaleAndLateLoads) {
  RenderImage image(placeholder);
  SetUpCamera(image);
  std::vector<SceneObject*> delivered;
  // Makes a fresh callback for each request, all appending to one vector, so delivered.back() is
  // the latest answer, null included.
  auto record = [&] { return RenderImage::ObjectCallback([&](SceneObject* o) { delivered.push_back(o); }); };

  image.AddModelAt("models/hero", 2, record());
  shelf.Complete();
  SceneObject* first = image.modelAt(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(delivered.back(), first);
  EXPECT_EQ(first->parent(), image.modelRoot());
  EXPECT_EQ(first->layer(), 3) << "the template's layer until the next render";

  // A new load for the slot takes the old model away at once.
  engine::Ref<SceneObject> firstRef(first);
  image.AddModelAt("models/hero", 2, record());
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(image.modelAt(2), nullptr);

  // Removed before its answer: the answer brings nothing back.
  image.RemoveModelAt(2);
  shelf.Complete();
  EXPECT_EQ(delivered.back(), nullptr);
  EXPECT_EQ(image.modelAt(2), nullptr);
  EXPECT_TRUE(image.modelRoot()->children().empty());

  // Two requests for one slot answered out of order: the later request wins.
  image.AddModelAt("models/hero", 1, record());
  image.AddModelAt("models/flat", 1, record());
  // Answers the second request while the first keeps index 0. "flat" fills the slot, and the older
  // "hero" answer that follows is handed null and leaves the slot alone.
  shelf.Complete(1);
  EXPECT_EQ(image.modelAt(1)->name(), "flat(Clone)");
  shelf.Complete(0);
  EXPECT_EQ(delivered.back(), nullptr);
  EXPECT_EQ(image.modelAt(1)->name(), "flat(Clone)");
  EXPECT_EQ(image.modelRoot()->children().size(), 1u);

  // A missing template, and a slot outside 0 to 5.
  image.AddModelAt("models/none", 0, record());
  shelf.Complete();
  EXPECT_EQ(delivered.back(), nullptr);
  EXPECT_EQ(image.modelAt(0), nullptr);
  // The slot is checked before anything is requested: both calls throw, and the shelf has nothing
  // pending afterwards.
  EXPECT_THROW(image.AddModelAt("models/hero", 6, record()), std::out_of_range);
  EXPECT_THROW(image.RemoveModelAt(-1), std::out_of_range);
  EXPECT_EQ(shelf.pendingCount(), 0u);

  // An answer after Dispose makes nothing and hands none.
  image.AddModelAt("models/hero", 3, record());
  image.Dispose();
  // Taken after Dispose, which itself removes objects, so the comparison sees nothing but what the
  // late answer might create.
  const size_t roots = engine.roots().size();
  shelf.Complete();
  EXPECT_EQ(delivered.back(), nullptr);
  EXPECT_EQ(engine.roots().size(), roots);
}

TEST_F(RenderImageTest, ModelStatesAndTheEndOfTheShowState) {
  RenderImage image(placeholder);
  SetUpCamera(image);
  image.AddModelAt("models/hero", 0, {});
  image.AddModelAt("models/hero", 4, {});
  image.AddModelAt("models/flat", 5, {});
  shelf.CompleteAll();

  // Two generators with the same seed give the same sequence, so the test can predict the speeds.
  // This holds as long as SetModelState draws once per occupied slot and in the same order; an
  // extra draw would shift all later ones.
  engine.random().Seed(42);
  engine::Random expected(42);
  image.SetModelState(3);
  // One draw per occupied slot, in slot order; every animator of a model shares it.
  for (int slot : {0, 4, 5}) {
    const int draw = expected.Range(0, 10);
    // Draws 1 to 4 give the faster speed of 1.1; 0 and those above 4 give 0.85. Both animators of
    // "hero", on its root and on "head", must show the speed from the single draw.
    const float speed = draw >= 1 && draw <= 4 ? 1.1f : 0.85f;
    for (auto* animator : image.modelAt(slot)->GetComponentsInChildren<engine::Animator>()) {
      EXPECT_EQ(animator->GetInteger("state"), 3);
      EXPECT_EQ(animator->speed(), speed) << "slot " << slot;
    }
  }

  auto* head = image.modelAt(0)->children()[1]->children()[2]->GetComponent<engine::Animator>();
  struct Case {
    const char* state;
    float time;
    int after;
  };
  // The state is reset only when "Show" has gone past time 1. Exactly 1.0 is not enough, and
  // neither is another state at 1.01, so the first two cases keep 3 and the third gives 0.
  for (const Case& c : {Case{"Show", 1.0f, 3}, Case{"Idle", 1.01f, 3}, Case{"Show", 1.01f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.state << " at " << c.time);
    // Set again for each case, so that one case's reset cannot decide the next.
    head->SetInteger("state", 3);
    head->SetCurrentState(0, c.state, c.time);
    image.isOver();  // the flat model without those children is passed over
    EXPECT_EQ(head->GetInteger("state"), c.after);
  }
}

TEST_F(RenderImageTest, BackgroundUvRectangles) {
  // Two sizes, so that a 100 by 100 region is the whole of the first texture but spans u 0.5 to 1
  // and v 0 to 0.5 of the second.
  engine::Texture2D* whole = engine.Adopt(std::make_unique<engine::Texture2D>("t", engine::ImageRGBA8(100, 100)));
  engine::Texture2D* atlas = engine.Adopt(std::make_unique<engine::Texture2D>("a", engine::ImageRGBA8(200, 200)));
  struct Case {
    const char* name;
    gui::NTexture texture;
    Vector2 size;
    std::optional<Rect> grid;
    Rect local;
    std::optional<Rect> expected;  // xMin, yMin, xMax, yMax
  };
  // In the plain case x 50 to 150 of 200 gives u 0.25 to 0.75; the atlas case squeezes that into
  // its region, 0.5 + 0.25 * 0.5 = 0.625. With nine slices the borders keep their 10 pixels and
  // the centre stretches over 180, so x 50 becomes 0.1 + 0.8 * 40 / 180 = 0.27778. With unequal
  // borders v counts from the bottom: y 90 lies 20 above the centre's lower edge at 110, so v is
  // 0.3 + 0.6 * 0.2 = 0.42.
  const Case cases[] = {
      {"plain", gui::NTexture(whole), {200, 100}, {}, {50, 25, 100, 50}, Rect{0.25f, 0.25f, 0.75f, 0.75f}},
      {"atlas region", gui::NTexture(atlas, {100, 0, 100, 100}), {200, 100}, {}, {50, 25, 100, 50},
       Rect{0.625f, 0.125f, 0.875f, 0.375f}},
      {"nine-slice", gui::NTexture(whole), {200, 200}, Rect{10, 10, 80, 80}, {50, 50, 100, 100},
       Rect{0.27778f, 0.27778f, 0.72222f, 0.72222f}},
      {"nine-slice, whole image clamps", gui::NTexture(whole), {200, 200}, Rect{10, 10, 80, 80}, {0, 0, 200, 200},
       Rect{0.1f, 0.1f, 0.9f, 0.9f}},
      // Top border 10, bottom 30: the centre rows 10..70 show at v 0.3..0.9.
      {"nine-slice, unequal borders", gui::NTexture(whole), {200, 140}, Rect{10, 10, 80, 60}, {50, 40, 50, 50},
       Rect{0.27778f, 0.42f, 0.5f, 0.72f}},
      {"outside the image", gui::NTexture(whole), {200, 100}, {}, {300, 0, 50, 50}, std::nullopt},
      {"borders larger than the image", gui::NTexture(whole), {10, 10}, Rect{10, 10, 80, 80}, {0, 0, 10, 10},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* image = Keep(std::make_unique<gui::Image>());
    image->SetTexture(std::make_shared<gui::NTexture>(c.texture));
    image->SetSize(c.size.x, c.size.y);
    image->scale9Grid = c.grid;
    std::array<Vector2, 4> uv{};
    auto result = RenderImage::GetImageUVRect(*image, c.local, uv);
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (!result) continue;
    const Rect e = *c.expected;
    EXPECT_NEAR(result->x, e.x, 1e-4);
    EXPECT_NEAR(result->y, e.y, 1e-4);
    // The expected Rect holds maxima in its width and height fields, so the result's far edges are
    // added up before comparing.
    EXPECT_NEAR(result->x + result->width, e.width, 1e-4);
    EXPECT_NEAR(result->y + result->height, e.height, 1e-4);
    // The corners run bottom left, top left, top right, bottom right, so index 1 carries the
    // largest v and index 3 the largest u.
    EXPECT_NEAR(uv[1].y, e.height, 1e-4);
    EXPECT_NEAR(uv[3].x, e.width, 1e-4);
  }

  // An atlas entry stored rotated turns its coordinates a quarter within the box.
  auto* rotated = Keep(std::make_unique<gui::Image>());
  rotated->SetTexture(std::make_shared<gui::NTexture>(whole, Rect{0, 0, 100, 100}, true));
  rotated->SetSize(200, 100);
  std::array<Vector2, 4> uv{};
  ASSERT_TRUE(RenderImage::GetImageUVRect(*rotated, {50, 25, 100, 50}, uv));
  // Each unrotated corner (u, v) becomes (1 - v, u): the bottom left stays at v 0.25 but moves to
  // u 0.75, and the top left (0.25, 0.75) becomes (0.25, 0.25).
  const std::array<Vector2, 4> turned{Vector2{0.75f, 0.25f}, Vector2{0.25f, 0.25f}, Vector2{0.25f, 0.75f},
                                      Vector2{0.75f, 0.75f}};
  EXPECT_EQ(uv, turned);
}

// Makes a picture whose pixels tell their own position: red follows the column and green the row,
// so a shifted or flipped rendering cannot match.
engine::ImageRGBA8 Stripes(int w, int h) {
  engine::ImageRGBA8 pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = pixels.At(x, y);
      // The cast wraps past 255, for example 40 * 7 = 280 becomes 24, but the values stay distinct
      // over the 16 columns used here. Green wraps likewise, with row 3 giving 44.
      p[0] = static_cast<uint8_t>(40 * x);
      p[1] = static_cast<uint8_t>(100 * y);
      p[2] = 7;
      p[3] = 255;
    }
  return pixels;
}

TEST_F(RenderImageTest, TheBackgroundRendersThePartOfTheImageBehindIt) {
  RenderImage image(placeholder);
  SetUpCamera(image);
  // A 16 by 4 picture whose right half lies behind the 8 by 4 image.
  gui::Image* behind = AddImage(Stripes(16, 4), {-8, 0, 16, 4});
  // The picture starts 8 to the left of the placeholder, so columns 8 to 15 lie behind it. That is
  // the right half, hence u 0.5 to 1 in the mesh below and the full range of v.
  image.SetBackground(behind);

  auto* filter = image.background()->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  const engine::Mesh& mesh = *filter->mesh();
  // The quad reaches from -1 to 1 both ways, and its corners follow the order of the UV array. The
  // two triangles share the diagonal from corner 0 to corner 2.
  EXPECT_EQ(mesh.vertices, (std::vector<engine::Vector3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(mesh.colors, std::vector<Color>(4, Color::white()));
  EXPECT_EQ(mesh.uv, (std::vector<Vector2>{{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}}));
  // With one picture there is no second coordinate set and no "_Tex2"; both appear when a second
  // image is passed below.
  EXPECT_TRUE(mesh.uv2.empty());
  auto* renderer = image.background()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->shadowCastingMode(), engine::ShadowCastingMode::Off);
  EXPECT_FALSE(renderer->receiveShadows());
  engine::Material* material = renderer->sharedMaterial();
  EXPECT_EQ(material->shader(), "Game/FullScreen");
  EXPECT_EQ(material->mainTexture(), behind->texture()->nativeTexture());
  EXPECT_FALSE(material->HasProperty("_Tex2"));

  image.Render();
  const engine::ImageRGBA8 expected = Stripes(16, 4);
  const engine::ImageRGBA8& drawn = image.renderTexture()->image();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      // The 8 gives the column of the source picture that belongs to drawn column 0. Rows match
      // without a flip.
      EXPECT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x + 8, y));
    }

  // Two images: second coordinates and "_Tex2"; the earlier mesh and material go.
  engine::Ref<engine::Mesh> oldMesh(filter->mesh());
  engine::Ref<engine::Material> oldMaterial(material);
  gui::Image* over = AddImage(Stripes(8, 4), {0, 0, 8, 4});
  image.SetBackground(behind, over);
  EXPECT_FALSE(oldMesh);
  EXPECT_FALSE(oldMaterial);
  // The second image covers the placeholder exactly, so its coordinates run over the full 0 to 1
  // while the first set stays on the right half.
  EXPECT_EQ(filter->mesh()->uv2, (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(renderer->sharedMaterial()->GetTexture("_Tex2"), over->texture()->nativeTexture());
  // The components are reused and only their contents replaced, which is why filter and renderer
  // remain usable after the second call.
  EXPECT_EQ(image.background()->GetComponents<engine::MeshRenderer>().size(), 1u);

  // A graph is not an image and has no picture to sample, so it is refused with an exception.
  auto* label = Keep(std::make_unique<gui::Graph>());
  EXPECT_THROW(image.SetBackground(label), std::invalid_argument);
}

}  // namespace
