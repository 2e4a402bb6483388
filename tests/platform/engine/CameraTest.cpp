/*
 * Camera behaviour is checked from size and order up to whole frames. Recorder and Labeller are
 * attached to scene objects and note or produce what the render code calls for, either through
 * Camera::Render directly or through a full Engine::Tick. Render textures from GetTemporary are
 * engine objects, so the tests keep a Ref where one may be freed during a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/render/Gui.h"
#include "platform/engine/render/RenderLoop.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderTexture.h"

namespace engine {
namespace {

// Records the hooks in the order they arrive.
class Recorder : public Component, public CameraCallbacks, public ImageEffect {
 public:
  void OnPreCull() override { calls->push_back(tag + ":cull"); }
  void OnPreRender() override { calls->push_back(tag + ":pre"); }
  void OnPostRender() override { calls->push_back(tag + ":post"); }
  // The blit passes the picture on. Without it the next image step, or the camera's target, would
  // never receive what was drawn.
  void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
    calls->push_back(tag + ":image");
    sources.push_back(source);
    destinations.push_back(destination);
    Graphics::Blit(source, destination);
  }
  std::string tag;
  // Not owned, and used by the hooks without a check, so a test must set it before anything
  // renders.
  std::vector<std::string>* calls = nullptr;
  std::vector<RenderTexture*> sources, destinations;
};

// Emits one label per GUI pass, so the number of labels shows how many passes were kept.
class Labeller : public Component, public GuiBehaviour {
 public:
  void OnGUI() override { Gui::Label(Rect{1, 2, 3, 4}, "hi"); }
};

TEST(CameraTest, PixelSizeFollowsTheTargetOrTheScreen) {
  ApplicationInfo info;
  info.screenWidth = 800;
  info.screenHeight = 600;
  Engine engine(info);
  auto* camera = engine.CreateSceneObject("cam")->AddComponent<Camera>();
  EXPECT_EQ(camera->pixelWidth(), 800);
  // The rect is a fraction of the output: half of 800 is 400 and a quarter of 600 is 150. With the
  // 100x40 target below, the same rect gives 50 by 10.
  camera->setRect({0, 0, 0.5f, 0.25f});
  EXPECT_EQ(camera->pixelWidth(), 400);
  EXPECT_EQ(camera->pixelHeight(), 150);
  camera->setTargetTexture(RenderTexture::GetTemporary(100, 40));
  EXPECT_EQ(camera->pixelWidth(), 50);
  EXPECT_EQ(camera->pixelHeight(), 10);
}

TEST(CameraTest, MainCameraAndDepthOrder) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* back = engine.CreateSceneObject("back")->AddComponent<Camera>();
  back->setDepth(5);
  auto* ui = engine.CreateSceneObject("ui")->AddComponent<Camera>();
  ui->setDepth(-1);
  // This camera is found by its object's tag. It keeps the default depth, which sorts between -1
  // and 5.
  auto* mainObject = engine.CreateSceneObject("main");
  mainObject->setTag("MainCamera");
  auto* main = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui, main, back}));
  // A disabled camera no longer counts as the main one, although its tag is unchanged.
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, CamerasBelowOtherObjectsAreFoundInSceneOrder) {
  Engine engine;
  auto* rig = engine.CreateSceneObject("rig");
  // Gives the parent a component that isn't a camera, so the search has to pass through objects
  // without one.
  rig->AddComponent<Labeller>();
  auto* arm = engine.CreateSceneObject("arm", rig);
  // Both visible cameras have equal depth, so scene order decides: "low" sits deeper but under the
  // earlier child.
  auto* low = engine.CreateSceneObject("low", arm)->AddComponent<Camera>();
  auto* high = engine.CreateSceneObject("high", rig)->AddComponent<Camera>();
  auto* off = engine.CreateSceneObject("off");
  off->SetActive(false);
  // Its own object is active; the inactive parent is what hides it.
  engine.CreateSceneObject("hidden", off)->AddComponent<Camera>();
  auto detached = SceneObject::CreateDetached("template");
  detached->AddComponent<Camera>();
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{low, high})) << "depth-first, active scene objects only";
  Destroy(arm);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{high})) << "a destroyed subtree is gone at once";
}

TEST(CameraTest, HooksRunInOrderAndImageStepsChain) {
  Engine engine;
  auto* object = engine.CreateSceneObject("cam");
  auto* camera = object->AddComponent<Camera>();
  camera->setBackgroundColor({0, 1, 0, 1});
  std::vector<std::string> calls;
  auto* first = object->AddComponent<Recorder>();
  first->tag = "a";
  first->calls = &calls;
  auto* second = object->AddComponent<Recorder>();
  second->tag = "b";
  second->calls = &calls;
  auto* target = RenderTexture::GetTemporary(8, 8);
  camera->setTargetTexture(target);

  // Each stage runs for all components before the next begins, and the image steps come last,
  // after the post hooks.
  camera->Render();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:cull", "b:cull", "a:pre", "b:pre", "a:post", "b:post", "a:image",
                                             "b:image"}));
  ASSERT_EQ(first->destinations.size(), 1u);
  EXPECT_NE(first->destinations[0], target) << "an intermediate between the steps";
  // The first step's output is the second step's input, and only the last step writes to the real
  // target.
  EXPECT_EQ(second->sources[0], first->destinations[0]);
  EXPECT_EQ(second->destinations[0], target);
  EXPECT_EQ(target->GetPixel(4, 4), (Color{0, 1, 0, 1})) << "the drawn picture reached the target";
  // Taken before the tick, as the raw pointer in sources would dangle once the intermediate is
  // freed.
  Ref<RenderTexture> drawn(first->sources[0]);
  engine.Tick(0.02f);
  EXPECT_FALSE(drawn) << "intermediates are released";
}

TEST(CameraTest, FrameRendersCamerasAndRecordsTheGuiPass) {
  Engine engine;
  auto* object = engine.CreateSceneObject("cam");
  object->AddComponent<Camera>();
  std::vector<std::string> calls;
  auto* recorder = object->AddComponent<Recorder>();
  recorder->calls = &calls;
  auto* labeller = engine.CreateSceneObject("gui")->AddComponent<Labeller>();
  engine.Tick(0.02f);
  // One camera and one recorder give one call each for cull, pre, post and image.
  EXPECT_EQ(calls.size(), 4u);
  ASSERT_EQ(RenderLoop::Get().labels().size(), 1u);
  EXPECT_EQ(RenderLoop::Get().labels()[0].text, "hi");

  labeller->sceneObject()->SetActive(false);
  engine.Tick(0.02f);
  EXPECT_TRUE(RenderLoop::Get().labels().empty()) << "each pass starts afresh";

  labeller->sceneObject()->SetActive(true);
  engine.Tick(0.02f);
  ASSERT_EQ(RenderLoop::Get().labels().size(), 1u);
  // After the destroy, two frames run, so the last GUI pass is certain to have happened without
  // the behaviour.
  Destroy(labeller->sceneObject());
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_TRUE(RenderLoop::Get().labels().empty()) << "with no GUI behaviour left the last labels go too";
}

TEST(RenderTextureTest, SizesAndBlit) {
  Engine engine;
  // Sizes below 1 are raised to 1, so a texture always has at least one pixel.
  auto* empty = RenderTexture::GetTemporary(0, -5);
  EXPECT_EQ(empty->width(), 1);
  EXPECT_EQ(empty->height(), 1);
  auto* big = RenderTexture::GetTemporary(4, 2);
  big->Clear({0, 0, 1, 1});
  // Lies outside the part of the source that maps to the small texture's pixel (0, 0), which
  // covers x 0 to 1 and y 0 to 1, so that pixel stays blue.
  big->SetPixel(3, 1, {1, 1, 1, 1});
  auto* small = RenderTexture::GetTemporary(2, 1);
  Graphics::Blit(big, small);
  EXPECT_EQ(small->GetPixel(0, 0), (Color{0, 0, 1, 1}));
  Graphics::Blit(big, nullptr);  // the screen: nothing kept, nothing breaks
  RenderTexture::ReleaseTemporary(big);
  // The pointer may still be read here because no tick has run since the release.
  EXPECT_TRUE(big->destroyed()) << "at once; the memory goes at the end of the frame";
}

}  // namespace
}  // namespace engine
