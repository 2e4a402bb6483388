/*
 * Drives the headless drawing layer by rendering into in-memory targets and reading single pixels
 * back. The first tests follow the active target as draws and reads use it implicitly, then run
 * the blit kernels and a camera's image effects; the later ones cover material ownership, template
 * loading and sorting order. Objects handed to the engine are held as raw pointers, so they are
 * usable only while that test's engine lives. The active target, the image-effect switch and the
 * sorting layers are reached through static calls rather than through the engine object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineComponents.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraCallbacks.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderState.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/ShaderRegistry.h"

namespace engine {
namespace {

// The engine owns the target, so callers must neither delete the pointer nor keep it beyond the
// engine's life.
RenderTexture* Target(Engine& engine, int w, int h) { return engine.Adopt(std::make_unique<RenderTexture>(w, h, 24)); }

TEST(RenderTargetsTest, ActiveTargetStackRestoresAndForgetsDestroyedTargets) {
  Engine engine;
  auto* a = Target(engine, 4, 4);
  auto* b = Target(engine, 4, 4);
  EXPECT_EQ(RenderTexture::active(), nullptr);  // the screen
  RenderTexture::setActive(a);
  {
    // Makes b active until the closing brace, then puts a back. Clear takes no target argument, so
    // it paints b alone and a keeps its initial clear pixels.
    ActiveTargetScope scope(b);
    EXPECT_EQ(RenderTexture::active(), b);
    Graphics::Clear(true, true, {0, 0, 1, 1});
  }
  EXPECT_EQ(RenderTexture::active(), a);
  EXPECT_EQ(b->GetPixel(2, 2), (Color{0, 0, 1, 1}));
  EXPECT_EQ(a->GetPixel(2, 2), Color::clear());
  RenderState::Get().Pop();  // unbalanced: keeps the current target
  EXPECT_EQ(RenderTexture::active(), a);
  // The target being destroyed is the active one. The active pointer has to fall back to null
  // here, or the next draw would go through a dangling pointer.
  engine.Destroy(a);
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST(RenderTargetsTest, ReadPixelsCopiesTheActiveTargetIntoAnRgbTexture) {
  Engine engine;
  auto* rt = Target(engine, 4, 3);
  rt->Clear({0, 0, 0, 0});
  // Alpha is kept in a byte: 0.5 * 255 = 127.5 is stored as 128, which is why the RGBA check
  // further down expects 128 / 255 and not 0.5.
  rt->SetPixel(1, 2, {1, 0, 0, 0.5f});
  rt->SetPixel(3, 0, {0, 1, 0, 1});
  Texture2D rgb("mask", ImageRGBA8(4, 3), TextureFormat::RGB24);
  {
    // ReadPixels takes its source from the active target, so the scope has to surround the call.
    ActiveTargetScope scope(rt);
    Graphics::ReadPixels(rgb, Rect{0, 0, 4, 3}, 0, 0);
  }
  EXPECT_EQ(rgb.GetPixel(1, 2), (Color{1, 0, 0, 1}));  // no alpha in RGB24
  EXPECT_EQ(rgb.GetPixel(3, 0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(rgb.GetPixel(0, 0), (Color{0, 0, 0, 1}));

  // Offsets and rectangles hanging over either edge copy only what overlaps.
  Texture2D rgba("copy", ImageRGBA8(3, 3));
  {
    ActiveTargetScope scope(rt);
    // Source (x, y) lands on (x - 1, y - 1), so the red pixel at (1, 2) arrives at (0, 1). Source
    // rows 1 and 2 exist and fill rows 0 and 1 of the copy; row 2 would need source row 3 of a
    // target 3 high and stays untouched.
    Graphics::ReadPixels(rgba, Rect{1, 1, 5, 5}, 0, 0);
  }
  EXPECT_EQ(rgba.GetPixel(0, 1).r, 1.0f);
  EXPECT_NEAR(rgba.GetPixel(0, 1).a, 128 / 255.0f, 1e-6f);  // RGBA keeps alpha
  EXPECT_EQ(rgba.GetPixel(2, 2), Color::clear());  // beyond the target's top row

  // The screen is not kept: nothing is read, and the log says so once.
  LogCapture capture;
  // Both scopes have closed, so the screen is current again. The repeated call shows that the
  // warning is not logged per call, and the red pixel read earlier must survive both.
  Graphics::ReadPixels(rgb, Rect{0, 0, 4, 3}, 0, 0);
  Graphics::ReadPixels(rgb, Rect{0, 0, 4, 3}, 0, 0);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "ReadPixels: the screen is not kept headless; nothing was read"));
  EXPECT_EQ(rgb.GetPixel(1, 2), (Color{1, 0, 0, 1}));
}

TEST(RenderTargetsTest, KernelsCopyAverageStampAndMapQuads) {
  Engine engine;
  // A 1280x720 image averaged down to an eighth is 160x90, each pixel the mean of its taps.
  auto* big = Target(engine, 1280, 720);
  big->Clear({1, 1, 1, 1});
  // The black part ends at x 644, the middle of the 8-texel block 640..647 that shrinks to pixel
  // 80, so exactly one column of the small image straddles the edge.
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 644; ++x) big->SetPixel(x, y, {0, 0, 0, 1});
  auto* small = RenderTexture::GetTemporary(1280 / 8, 720 / 8);
  // The offsets are in source texels around each block's centre. For pixel 80 the centre is 644:
  // two taps at 643 read black and two at 645 read white, giving 0.5. Pixel 79 is centred on 636,
  // so its taps all stay in the black.
  Graphics::BlitMultiTap(big, small, nullptr, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
  EXPECT_EQ(small->width(), 160);
  EXPECT_EQ(small->height(), 90);
  EXPECT_EQ(small->GetPixel(10, 10), (Color{0, 0, 0, 1}));
  EXPECT_EQ(small->GetPixel(150, 10), (Color{1, 1, 1, 1}));
  // Pixel 80 samples around source x 644, where the taps straddle the edge.
  const Color edge = small->GetPixel(80, 45);
  EXPECT_EQ(small->GetPixel(79, 45), (Color{0, 0, 0, 1}));
  EXPECT_NEAR(edge.r, 0.5f, 0.01f);

  // The brush stamps a disc at "_UV" into its own target; outside stays.
  auto* mask = Target(engine, 100, 100);
  mask->Clear({0, 0, 0, 0});
  Material brush("Tessaro/BrushStamp");
  // A colour serves as a plain four-float vector here: r is the horizontal and g the vertical
  // position as fractions of the target, so the stamp is centred on (25, 75) of 100 x 100.
  brush.SetColor("_UV", {0.25f, 0.75f, 0, 0});
  brush.SetFloat("_Radius", 0.1f);
  // Source and destination are the same target, so the stamp must leave the pixels outside its
  // disc as they were.
  Graphics::Blit(mask, mask, &brush);
  EXPECT_EQ(mask->GetPixel(25, 75).r, 1.0f);
  // Radius 0.1 of 100 pixels is 10. The centre of row 84 lies 9.5 above the stamp's centre and is
  // covered; that of row 86 lies 11.5 above and is not.
  EXPECT_EQ(mask->GetPixel(25, 84).r, 1.0f);
  EXPECT_EQ(mask->GetPixel(25, 86).r, 0.0f);
  EXPECT_EQ(mask->GetPixel(75, 25).r, 0.0f);

  // The full-screen quad shows the part of its texture between its UVs.
  auto* picture = engine.Adopt(std::make_unique<Texture2D>("bg", ImageRGBA8(4, 1)));
  for (int x = 0; x < 4; ++x) picture->image().SetPixel(x, 0, {x / 3.0f, 0, 0, 1});
  Material quad("Game/FullScreen");
  quad.setMainTexture(picture);
  // The range 0.5 to 1 spread over two pixels samples at 0.625 and 0.875, the centres of texels 2
  // and 3 of 4, whose reds are 2/3 and 1.
  quad.SetColor("_UVMin", {0.5f, 0, 0, 0});
  quad.SetColor("_UVMax", {1, 1, 0, 0});
  auto* view = Target(engine, 2, 1);
  // No source is passed because this kernel draws the material's main texture.
  Graphics::Blit(nullptr, view, &quad);
  EXPECT_NEAR(view->GetPixel(0, 0).r, 2 / 3.0f, 0.01f);
  EXPECT_NEAR(view->GetPixel(1, 0).r, 1.0f, 0.01f);

  // A shader without a kernel copies, scaled.
  Material plain("Unknown/Shader");
  auto* half = Target(engine, 640, 360);
  Graphics::Blit(big, half, &plain);
  EXPECT_EQ(half->GetPixel(10, 10), (Color{0, 0, 0, 1}));
  EXPECT_EQ(half->GetPixel(630, 10), (Color{1, 1, 1, 1}));
}

// Inverts colour and forces alpha to 1, so a processed frame is easy to tell from a raw one; calls
// counts how often the camera ran it.
class Inverter : public Component, public ImageEffect {
 public:
  void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
    ++calls;
    for (int y = 0; y < source->height(); ++y)
      for (int x = 0; x < source->width(); ++x) {
        Color c = source->GetPixel(x, y);
        destination->SetPixel(x, y, {1 - c.r, 1 - c.g, 1 - c.b, 1});
      }
  }
  int calls = 0;
};

TEST(RenderTargetsTest, ImageStepsRunOnlyWhereImageEffectsAreSupported) {
  Engine engine;
  auto* object = engine.CreateSceneObject("cam");
  auto* camera = object->AddComponent<Camera>();
  camera->setBackgroundColor({1, 0, 0, 1});
  camera->setTargetTexture(Target(engine, 8, 8));
  auto* effect = object->AddComponent<Inverter>();
  EXPECT_TRUE(SystemInfo::supportsImageEffects());
  // The red background comes out as cyan, which proves that the effect's output, not the raw
  // frame, reached the target.
  camera->Render();
  EXPECT_EQ(effect->calls, 1);
  EXPECT_EQ(camera->renderCount(), 1);
  EXPECT_EQ(camera->targetTexture()->GetPixel(4, 4), (Color{0, 1, 1, 1}));

  // With support off the camera still draws, but skips the effect: the count stays at 1 and the
  // target shows plain red again.
  SystemInfo::setSupportsImageEffects(false);
  camera->Render();
  EXPECT_EQ(effect->calls, 1);
  EXPECT_EQ(camera->targetTexture()->GetPixel(4, 4), (Color{1, 0, 0, 1}));
}

TEST(RendererTest, MaterialIsMadeOnFirstAccessAndOwnedByTheRenderer) {
  Engine engine;
  auto* shared = engine.Adopt(std::make_unique<Material>("Sprites/Default"));
  shared->setName("car");
  shared->SetColor("_Color", {1, 1, 1, 1});
  shared->setRenderQueue(3050);
  auto* object = engine.CreateSceneObject("car");
  auto* r = object->AddComponent<SpriteRenderer>();
  r->setSharedMaterial(shared);
  EXPECT_EQ(r->drawnMaterial(), shared);

  // The first access copies the shared material and switches the renderer to the copy, so a change
  // of colour through it cannot reach other users of the template.
  Material* own = r->material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(r->material(), own);  // made once
  EXPECT_EQ(own->name(), "car (Instance)");
  EXPECT_EQ(own->renderQueue(), 3050);
  own->SetColor("_Color", {1, 1, 1, 0});
  EXPECT_EQ(shared->GetColor("_Color").a, 1.0f);  // the template's stays
  EXPECT_EQ(r->drawnMaterial(), own);

  // A clone draws with what the original draws, and makes its own on access.
  auto* copy = engine.Instantiate(*object)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(copy->drawnMaterial(), own);
  EXPECT_NE(copy->material(), own);

  // Taken before the destroy, because the raw pointer could not be tested afterwards. The
  // renderer's own copy goes with its object, while the shared material belongs to the engine and
  // stays.
  Ref<Material> ownRef(own);
  engine.Destroy(object);
  engine.Tick(0.02f);
  EXPECT_FALSE(ownRef);
  EXPECT_FALSE(shared->destroyed());

  // Without a shared material the first access makes a default sprite material.
  auto* bare = engine.CreateSceneObject("bare")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(bare->material()->shader(), "Sprites/Default");
}

// Templates name sprites and materials by reference; the renderer reads its fields.
class OneSprite final : public AssetResolver {
 public:
  // Keeps a borrowed pointer; the sprite must outlive the resolver.
  explicit OneSprite(Object* sprite) : sprite_(sprite) {}
  Object* Resolve(std::string_view reference) const override { return reference == "cars@car_LU" ? sprite_ : nullptr; }

 private:
  Object* sprite_;
};

TEST(RendererTest, TemplatesDescribeSpriteRenderersAndCameras) {
  Engine engine;
  RegisterEngineComponents();
  auto* texture = engine.Adopt(std::make_unique<Texture2D>("cars", ImageRGBA8(4, 4)));
  auto* sprite = engine.Adopt(std::make_unique<Sprite>("car_LU", texture, Rect{0, 0, 4, 4}, Vector2{0.5f, 0.5f}));
  // The resolver is a temporary that lives only for this call, so the sprite reference has to be
  // resolved while the tree is built.
  auto tree = BuildSceneTree(nlohmann::json::parse(R"({"name": "car", "components": [
      {"type": "SpriteRenderer", "sprite": "cars@car_LU", "color": [1, 0.5, 0.25], "sortingLayerName": "Map",
       "sortingOrder": 7, "flipX": true},
      {"type": "Camera", "orthographic": true, "orthographicSize": 9.5, "cullingMask": 256, "depth": 2}]})"),
                             OneSprite(sprite));
  auto* r = tree->GetComponent<SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite(), sprite);
  // The template gives three components; the missing alpha becomes 1.
  EXPECT_EQ(r->color(), (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(r->sortingLayerName(), "Map");
  EXPECT_EQ(r->sortingOrder(), 7);
  EXPECT_TRUE(r->flipX());
  auto* camera = tree->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic());
  EXPECT_EQ(camera->orthographicSize(), 9.5f);
  // The mask has one bit per layer: 256 is 1 << 8, so layer 8 is seen and layer 0 is not.
  EXPECT_TRUE(camera->Sees(8));
  EXPECT_FALSE(camera->Sees(0));
  EXPECT_EQ(camera->depth(), 2.0f);
}

TEST(RendererTest, SortingLayersOrderAroundDefault) {
  Engine engine;
  // Define counts upward from Default at 0 in call order, and DefineBelow goes under it. Defining
  // Map again must not move it past Effects, and an unknown name sorts as Default.
  SortingLayers::Define("Map");
  SortingLayers::Define("Effects");
  SortingLayers::DefineBelow("Sea");
  SortingLayers::Define("Map");  // known: no change
  EXPECT_EQ(SortingLayers::ValueOf("Sea"), -1);
  EXPECT_EQ(SortingLayers::ValueOf("Default"), 0);
  EXPECT_EQ(SortingLayers::ValueOf("Map"), 1);
  EXPECT_EQ(SortingLayers::ValueOf("Effects"), 2);
  EXPECT_EQ(SortingLayers::ValueOf("Unknown"), 0);
}

}  // namespace
}  // namespace engine
