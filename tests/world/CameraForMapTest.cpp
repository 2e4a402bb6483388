// The city camera on a real engine: gestures driven through the engine's touches
// (or injected where exact figures matter), events recorded by a real Lua script
// behind the touch dispatcher, sections in view through the 2D physics step.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ScriptHost.h"
#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/input/InputScript.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/tween/TweenRunner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/camera/CameraForMap.h"
#include "world/camera/UiTouchSupport.h"
#include "world/map/MapMgrConfig.h"
#include "world/touch/LuaTouchDispatcher.h"
#include "tests/world/StateHost.h"

namespace {

using engine::GestureRecognizerState;
using engine::Vector2;
using engine::Vector3;
using world::CameraForMap;
using world::LuaTouchDispatcher;

using worldtest::StateHost;

// The lookup lambda in SetUp captures nothing, so it finds the fixture's host through this
// pointer. It points at a fixture member, so it is set for each test and cleared again in
// TearDown, before that member dies.
StateHost* currentHost = nullptr;

// The map's script: records each camera event by name, with its position.
constexpr const char* kMapScript = R"lua(
  package.preload["Logic.CityEvents"] = function()
    local M = {}
    M.__index = M
    function M.New(cls) Events = setmetatable({ log = {} }, cls) return Events end
    for _, name in ipairs({ "OnTouch", "OnMoveBegin", "OnMove", "OnMoveEnd", "OnScaleChanged",
                            "OnTouchBegin", "OnTouchEnd", "OnTouchUI" }) do
      M[name] = function(self, pos)
        local s = name
        if pos then s = string.format("%s(%g,%g)", name, pos.x, pos.y) end
        self.log[#self.log + 1] = s
      end
    end
    return M
  end
  function Log() local s = table.concat(Events.log, ";"); Events.log = {}; return s end
)lua";

// One tick of 0.02 s unless a test passes its own step; the frame counts in the tests convert with
// it, so 20 frames are 0.4 s and 40 are 0.8 s.
constexpr float kFrame = 0.02f;

// Builds a 1920×1080 screen, a 45.06×39.02 map and an orthographic camera of size 10, which the
// expected figures in the tests derive from. Half the view is then 10 units high and 960 × 10 /
// 540 = 17.7778 wide, and one pixel is 10 / 540 units.
class CameraForMapTest : public ::testing::Test {
 protected:
  // The order matters: the bindings and the map script go in first, then the host lookup, and only
  // then the dispatcher that names the script's module. The isMove and luaTouch statics outlive a
  // test, so they are put back here and again in TearDown.
  void SetUp() override {
    engine::Screen::SetResolution(1920, 1080);
    CameraForMap::isMove = true;
    LuaTouchDispatcher::luaTouch.reset();
    lua::BindEngine(state);
    Tessaro::BindWorld(state);
    state.DoString(kMapScript, "map");
    currentHost = &host;
    Tessaro::ScriptHost::InstallLookup([]() -> Tessaro::ScriptHost* { return currentHost; });

    auto* map = engine.CreateSceneObject("mapMgr");
    // The object stays inactive until ScriptName is set, so that the dispatcher does not become
    // active without knowing which module to load.
    map->SetActive(false);
    map->AddComponent<LuaTouchDispatcher>()->ScriptName = "Logic.CityEvents";
    map->SetActive(true);

    cameraObject = engine.CreateSceneObject("Main Camera");
    cameraObject->setTag("MainCamera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(10);
    cameraObject->transform()->setPosition({0, 0, -10});
    // The box has to be on the object before the first tick, which takes it as the view box. It is
    // a trigger, so it reports the sections it overlaps without pushing them.
    box = cameraObject->AddComponent<engine::BoxCollider2D>();
    box->setIsTrigger(true);
    cam = cameraObject->AddComponent<CameraForMap>();
    world::MapMgrConfig config;
    config.mapWidth = 45.06f;
    config.mapHeight = 39.02f;
    config.minScale = 5.5f;
    config.maxScale = 15;
    cam->SetNowMapConfig(config);
    engine.Tick(kFrame);  // first frame: the view box is taken and sized
  }
  // The lookup is removed before the pointer it returns is cleared, and both go before the host
  // member is destroyed. Resetting isMove keeps a test that switched panning off from affecting
  // the next one.
  void TearDown() override {
    CameraForMap::isMove = true;
    Tessaro::ScriptHost::InstallLookup(nullptr);
    currentHost = nullptr;
    LuaTouchDispatcher::luaTouch.reset();
  }

  // Reading the log also empties it, so each call returns only the events since the previous one.
  // Tests call it once without using the result to drop whatever came before the part they check.
  std::string Log() { return state.CallByName("Log")->at(0).AsString(); }
  Vector3 Pos() const { return cameraObject->transform()->position(); }
  // Sets the depth back to -10 as well, which matters after a glide, since a glide leaves z at 0.
  void SetPos(float x, float y) { cameraObject->transform()->setPosition({x, y, -10}); }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }

  // One injected update of a recognizer, with the camera's frame time set to dt.
  static engine::GestureRecognizer::Update U(GestureRecognizerState s, Vector2 focus, Vector2 delta = {},
                                             Vector2 distance = {}, float m = 1) {
    // The update carries no time of its own. A drag step reads the frame time of the last Tick, so
    // a test that needs a certain speed ticks once with that step before it injects.
    engine::GestureRecognizer::Update u;
    u.state = s;
    u.focus = focus;
    u.delta = delta;
    u.distance = distance;
    u.scaleMultiplier = m;
    return u;
  }

  // Members are built in this order and destroyed in reverse: the host needs the state, and the
  // state goes away before the engine and the scene objects that the scripts may refer to.
  engine::Engine engine;
  lua::State state;
  StateHost host{state};
  engine::SceneObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::BoxCollider2D* box = nullptr;
  CameraForMap* cam = nullptr;
};

// The array holds min x, max x, min y and max y for the camera centre: half the map less half the
// view. At size 10 that gives 45.06 / 2 - 17.7778 = 4.7522 and 39.02 / 2 - 10 = 9.51, with the
// signs turned for the minima. Size 0 stands for the camera's present size.
TEST_F(CameraForMapTest, BoundsClampTheCameraCentreInsideTheMap) {
  auto bounds = cam->SetBoundaryArray(0);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds, cam->GetBoundaryArray()) << "size 0 writes the camera's own array";
  const float expected[] = {-4.7522f, 4.7522f, -9.51f, 9.51f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*bounds)[i], expected[i], 1e-3) << i;
  EXPECT_NEAR(cam->screenX, 17.7778f, 1e-3);
  EXPECT_FLOAT_EQ(cam->screenY, 10);
  // Computing bounds for some other size must leave the camera's own limits alone, so its entry 1
  // still reads 4.7522 afterwards.
  auto other = cam->SetBoundaryArray(5);
  EXPECT_NE(other, cam->GetBoundaryArray()) << "another size fills a new array";
  EXPECT_NEAR((*cam->GetBoundaryArray())[1], 4.7522f, 1e-3);

  struct Case {
    const char* what;
    Vector3 in;
    float size;
    Vector3 out;
  };
  // The size in the last case replaces the camera's own: at 5 half the view is 960 × 5 / 540 =
  // 8.8889 wide, so x may go up to 13.6411 instead of 4.7522. Only x and y are limited, which is
  // why z is compared exactly.
  const Case cases[] = {
      {"inside", {1, 2, 5}, 0, {1, 2, 5}},
      {"beyond both maxima and minima", {30, -30, 5}, 0, {4.7522f, -9.51f, 5}},
      {"beyond the minima", {-30, 30, -10}, 0, {-4.7522f, 9.51f, -10}},
      {"the bounds of a given size", {30, 0, 0}, 5, {22.53f - 8.8889f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 p = cam->GetSuitablePos(c.in, c.size);
    EXPECT_NEAR(p.x, c.out.x, 1e-3);
    EXPECT_NEAR(p.y, c.out.y, 1e-3);
    EXPECT_EQ(p.z, c.out.z);
  }

  // A map narrower than the view: 10 wide under a view 12 wide holds x at maxx - screenX.
  world::MapMgrConfig narrow;
  // The limits cross here: the minimum is -5 + 6 = 1 and the maximum 5 - 6 = -1. Each x, even 0,
  // has to end at -1, so the maximum wins. Letting the minimum win would put the camera at 1.
  narrow.mapWidth = 10;
  narrow.mapHeight = 39.02f;
  cam->SetNowMapConfig(narrow);
  camera->setOrthographicSize(3.375f);  // screenX = 960 * 3.375 / 540 = 6
  cam->SetBoundaryArray(0);
  for (float x : {-20.0f, 0.0f, 20.0f}) EXPECT_FLOAT_EQ(cam->GetSuitablePos({x, 0, 0}, 0).x, -1) << x;

  // Entry 1 at 100: no limits until the next bounds computation rewrites it.
  (*cam->GetBoundaryArray())[1] = CameraForMap::kNoLimits;
  // The marker sits in the entry for the largest x, yet it lifts the limits on both axes: y = -30
  // passes too, far below -9.51.
  EXPECT_FLOAT_EQ(cam->GetSuitablePos({30, -30, 0}, 0).x, 30);
  EXPECT_FLOAT_EQ(cam->GetSuitablePos({30, -30, 0}, 0).y, -30);
  cam->SetBoundaryArray(0);
  EXPECT_FLOAT_EQ(cam->GetSuitablePos({30, 0, 0}, 0).x, -1);

  // A perspective camera has no bounds: positions pass unclamped.
  cam->OrthographicCameraOptionChanged(false);
  EXPECT_FALSE(camera->orthographic());
  EXPECT_FALSE(cam->SetBoundaryArray(0));
  EXPECT_FLOAT_EQ(cam->GetSuitablePos({30, 0, 0}, 4).x, 30);
  // With a perspective camera this call also replaces the camera's own array with none, so size 0
  // finds no limits from the earlier orthographic state.
  cam->HandleBoundaryAndPosImmediately(0);
  EXPECT_FALSE(cam->GetBoundaryArray());
  EXPECT_FLOAT_EQ(cam->GetSuitablePos({30, 0, 0}, 0).x, 30);
}

// Covers the whole path from engine touches through the recognizer and the camera to the script
// log. The drag covers 120 px from touch down in 0.25 s of steps, 480 px per second, and must stop
// dead at release.
TEST_F(CameraForMapTest, AFingerDragPansTheMapAndEndsAtRelease) {
  Log();
  // Through the engine's touches: 20 px to begin, then five steps of 20 px at 0.05 s.
  engine.input().TouchDown(0, {900, 500});
  Frames(1, 0.05f);
  engine.input().TouchMove(0, {920, 500});
  Frames(1, 0.05f);
  EXPECT_EQ(Log(), "OnMove(920,500);OnMoveBegin(920,500)");
  EXPECT_FLOAT_EQ(Pos().x, 0) << "beginning moves nothing";
  for (int i = 1; i <= 5; ++i) {
    // Steps are kept at 20 px per 0.05 s so that the release does not count as a flick. The
    // release itself sends one more OnMove at the last position before OnMoveEnd, hence the
    // repeated (1020,500) in the log.
    engine.input().TouchMove(0, {920.0f + 20 * i, 500});
    Frames(1, 0.05f);
  }
  // Each step: 20 px × 1.2 × 10 / 540 the other way.
  EXPECT_NEAR(Pos().x, -5 * 24 * 10 / 540.0f, 1e-3);
  EXPECT_FLOAT_EQ(Pos().y, 0);
  EXPECT_NEAR(cam->totalTime, 0.25f, 1e-5);
  engine.input().TouchUp(0, {1020, 500});
  Frames(1, 0.05f);
  EXPECT_EQ(Log(), "OnMove(940,500);OnMove(960,500);OnMove(980,500);OnMove(1000,500);OnMove(1020,500);"
                   "OnMove(1020,500);OnMoveEnd(1020,500)");
  EXPECT_FALSE(cam->bMapMoving) << "a drag does not glide";
  const Vector3 rest = Pos();
  // 40 frames are 0.8 s, longer than the 0.7 s a glide takes by default, so a glide started by
  // mistake would show as a changed x.
  Frames(40);
  EXPECT_EQ(Pos().x, rest.x);

  // One injected step of (+100, 0) at size 10 moves x by -2.2222; from x = 4 a step of
  // (-100, 0) stops at the edge.
  struct Case {
    float from, delta, to;
  };
  // The step is 100 × 1.2 × 10 / 540 = 2.2222 units against the finger. From x = 4 it would reach
  // 6.2222 and from -4 it would reach -6.2222, so both stop at 4.7522 on their side.
  for (const Case& c : {Case{0, 100, -2.2222f}, Case{4, -100, 4.7522f}, Case{-4, 100, -4.7522f}}) {
    SetPos(c.from, 0);
    cam->panGesture->Inject(U(GestureRecognizerState::Began, {500, 500}));
    cam->panGesture->Inject(U(GestureRecognizerState::Executing, {500 + c.delta, 500}, {c.delta, 0}));
    EXPECT_NEAR(Pos().x, c.to, 1e-3) << c.from << " by " << c.delta;
    EXPECT_EQ(Pos().z, -10);
  }
}

TEST_F(CameraForMapTest, WhilePanningIsOffADragDoesNothingButTapsAndPinchesWork) {
  Log();
  CameraForMap::isMove = false;
  // Scripts must see the same static flag the C++ side wrote, since they are the ones who switch
  // panning through it.
  state.DoString("assert(CameraForMap.isMove == false)", "check");
  engine.input().TouchDown(0, {900, 500});
  Frames(1);
  for (int i = 1; i <= 5; ++i) {
    // The finger travels 150 px in all, so the release is no tap either, and the log stays empty
    // rather than holding an OnTouch or a lone OnMoveEnd.
    engine.input().TouchMove(0, {900.0f + 30 * i, 500});
    Frames(1);
  }
  engine.input().TouchUp(0, {1050, 500});
  Frames(1);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Pos().x, 0);

  engine.input().TouchDown(0, {300, 200});
  Frames(1);
  engine.input().TouchUp(0, {300, 200});
  Frames(1);
  EXPECT_EQ(Log(), "OnTouch(300,200)");
  cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, 1.1f));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 9);
  EXPECT_EQ(Log(), "OnScaleChanged");
}

// Follows one flick through its three possible ends: the glide runs out, a new pan cuts it short,
// or something else kills its tween. The bMapMoving flag blocks pinches meanwhile, so each of
// these ends has to clear it.
TEST_F(CameraForMapTest, AFlickGlidesOnAndEndsWhenTheGlideEnds) {
  Log();
  // 300 px in 0.2 s after the camera moved 2 units: f = 300 / 0.2 / 5000 = 0.3, so the
  // glide adds 0.6 units in the drag direction.
  Frames(1, 0.2f);  // the frame time the drag step reads
  auto& pan = *cam->panGesture;
  pan.Inject(U(GestureRecognizerState::Began, {500, 500}));
  pan.Inject(U(GestureRecognizerState::Executing, {590, 500}, {90, 0}, {90, 0}));  // 90 px: 2 units
  EXPECT_NEAR(Pos().x, -2, 1e-4);
  // The speed comes from the whole distance given at release, 300 px, over the 0.2 s gathered by
  // the one drag step. The direction and length come from the 2 units the camera really moved: 2 ×
  // 0.3 = 0.6 more, from -2 to -2.6.
  pan.Inject(U(GestureRecognizerState::Ended, {800, 500}, {}, {300, 0}));
  EXPECT_TRUE(cam->bMapMoving);
  EXPECT_NEAR(cam->inertia.x, -0.6f, 1e-4);
  EXPECT_EQ(Log(), "OnMove(500,500);OnMoveBegin(500,500);OnMove(590,500);OnMove(800,500)")
      << "no OnMoveEnd at release";

  // A pinch during the glide changes nothing.
  cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, 1.1f));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10);
  Frames(20);  // 0.4 s
  EXPECT_LT(Pos().x, -2);
  EXPECT_GT(Pos().x, -2.6f);
  EXPECT_EQ(Log(), "");
  Frames(16);  // past 0.7 s
  EXPECT_NEAR(Pos().x, -2.6f, 1e-4);
  EXPECT_EQ(Pos().z, 0) << "the glide's depth is the orthographic one";
  EXPECT_FALSE(cam->bMapMoving);
  // OnMoveEnd is held back until the glide is over, but it still carries the release position
  // (800,500), not where the camera came to rest.
  EXPECT_EQ(Log(), "OnMoveEnd(800,500)");

  // A new pan during a glide finishes it at once: OnMove, OnMoveEnd, OnMoveBegin.
  SetPos(0, 0);
  Frames(1, 0.2f);
  pan.Inject(U(GestureRecognizerState::Began, {500, 500}));
  pan.Inject(U(GestureRecognizerState::Executing, {590, 500}, {90, 0}, {90, 0}));
  pan.Inject(U(GestureRecognizerState::Ended, {800, 500}, {}, {300, 0}));
  Frames(5);
  Log();
  // Began arrives 0.1 s into a glide of 0.7 s. The camera jumps to the glide's target -2.6 before
  // the new pan notes its start, otherwise the new pan would measure from a point in mid-glide.
  // The late OnMoveEnd carries the new finger position here.
  pan.Inject(U(GestureRecognizerState::Began, {100, 100}));
  EXPECT_EQ(Log(), "OnMove(100,100);OnMoveEnd(100,100);OnMoveBegin(100,100)");
  EXPECT_NEAR(Pos().x, -2.6f, 1e-4);
  EXPECT_FALSE(cam->bMapMoving);
  EXPECT_NEAR(cam->startMousePosition.x, -2.6f, 1e-4) << "the new pan starts where the glide came to rest";

  // A glide that is killed rather than completed lets pinches through again.
  pan.Inject(U(GestureRecognizerState::Executing, {190, 100}, {90, 0}, {90, 0}));
  pan.Inject(U(GestureRecognizerState::Ended, {400, 100}, {}, {300, 0}));
  ASSERT_TRUE(cam->bMapMoving);
  // A killed tween never reaches its end, so the flag cannot count on the glide finishing. The
  // next pinch has to find the glide gone, clear the flag and zoom from 10 to 9.
  engine::TweenRunner::Get().Kill(cameraObject->transform());
  cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, 1.1f));
  EXPECT_FALSE(cam->bMapMoving);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 9);
}

// A rate of 0 from the scripts gives no glide length (endless, or none times
// endless): the flick ends as a drag, and the camera stays on the map.
TEST_F(CameraForMapTest, AFlickWithARateOfZeroEndsAsADrag) {
  struct Case {
    Vector2 step;  // the drag step, in pixels
    float x;       // where the camera rests
  };
  const Case cases[] = {{{90, 0}, -2}, {{0, 0}, 0}};
  // With this rate the factor 300 / 0.2 / 0 is infinite in floating point. Times the 2 units moved
  // it stays infinite, and times 0 units it is not a number; the two cases cover both. Either
  // value would ruin the camera position if it reached the glide.
  cam->rate = 0;
  auto& pan = *cam->panGesture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.x);
    SetPos(0, 0);
    Frames(1, 0.2f);
    Log();
    pan.Inject(U(GestureRecognizerState::Began, {500, 500}));
    pan.Inject(U(GestureRecognizerState::Executing, {500 + c.step.x, 500}, c.step, c.step));
    pan.Inject(U(GestureRecognizerState::Ended, {800, 500}, {}, {300, 0}));
    EXPECT_FALSE(cam->bMapMoving);
    EXPECT_NE(Log().find("OnMoveEnd(800,500)"), std::string::npos) << "ended at release";
    Frames(40);
    EXPECT_NEAR(Pos().x, c.x, 1e-4);
    EXPECT_FLOAT_EQ(Pos().y, 0);
  }
}

TEST_F(CameraForMapTest, APanWithoutADragStepEndsAsADrag) {
  // Fills the camera's own limits first, so that the end of the pan has something to pull x = 30
  // back to.
  cam->HandleBoundaryAndPosImmediately(0);
  Log();
  SetPos(30, 0);  // outside the bounds: the end puts it back
  auto& pan = *cam->panGesture;
  pan.Inject(U(GestureRecognizerState::Began, {500, 500}));
  // No Executing step came in between, so no drag time has been gathered, and 20 px over 0 s gives
  // no usable speed. The y check catches a value that is not a number slipping in from such a
  // division.
  pan.Inject(U(GestureRecognizerState::Ended, {520, 500}, {}, {20, 0}));
  EXPECT_FALSE(cam->bMapMoving);
  EXPECT_EQ(Log(), "OnMove(500,500);OnMoveBegin(500,500);OnMove(520,500);OnMoveEnd(520,500)");
  EXPECT_NEAR(Pos().x, 4.7522f, 1e-3);
  EXPECT_TRUE(std::isfinite(Pos().y));
}

// A step multiplies the size by 2 - m, then holds it within the extremities 5 and 16: 5.2 × 0.9 =
// 4.68 becomes 5, and 15.5 × 1.1 = 17.05 becomes 16. On release the size returns to the resting
// range 5.5 to 15. Size 9 already lies in it and stays.
TEST_F(CameraForMapTest, PinchesZoomWithinTheExtremitiesAndSpringBackOnRelease) {
  struct Case {
    const char* what;
    float size, m, afterStep, rest;
  };
  const Case cases[] = {
      {"opening at 10", 10, 1.1f, 9, 9},
      {"opening at 5.2 stops at 5, back to 5.5", 5.2f, 1.1f, 5, 5.5f},
      {"closing at 15.5 stops at 16, back to 15", 15.5f, 0.9f, 16, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    camera->setOrthographicSize(c.size);
    Frames(1);
    Log();
    cam->scaleGesture->Inject(U(GestureRecognizerState::Began, {960, 540}, {}, {}, 1));
    cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, c.m));
    EXPECT_NEAR(camera->orthographicSize(), c.afterStep, 1e-4);
    EXPECT_NEAR(box->size().y, 2 * c.afterStep, 1e-4) << "the view box follows each step";
    // The recognizer reports 1 at the end: the release still springs back.
    cam->scaleGesture->Inject(U(GestureRecognizerState::Ended, {960, 540}, {}, {}, 1));
    // At 0.2 s the spring-back must still be under way, and 0.2 s later it must be done, so it is
    // a tween and not a jump. A case that needs no spring-back has nothing to compare here and
    // skips the check.
    Frames(10);  // 0.2 s
    if (c.rest != c.afterStep) {
      EXPECT_NE(camera->orthographicSize(), c.rest);
    }
    Frames(10);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), c.rest);
    EXPECT_NEAR(box->size().y, 2 * c.rest, 1e-4) << "and the spring-back";
    EXPECT_NEAR(box->size().x, 2 * c.rest * 1920 / 1080, 1e-3);
    EXPECT_EQ(Log(), "OnScaleChanged");
  }
}

TEST_F(CameraForMapTest, ATwoFingerPinchThroughTouchesCorrectsThePositionAfterTheSpringBack) {
  camera->setOrthographicSize(5.2f);
  // Near the right edge: inside the bounds of size 5 (x max 13.64), outside those of
  // 5.5 (12.75).
  SetPos(13.5f, 0);
  // Lets the camera take in the new size and position before the fingers go down.
  Frames(1);
  Log();
  engine.input().TouchDown(0, {860, 540});
  engine.input().TouchDown(1, {1060, 540});
  Frames(1, 0.05f);
  engine.input().TouchMove(1, {1080, 540});  // 20 px: the pinch begins
  Frames(1, 0.05f);
  // The unclamped size would be 5.2 × (2 - 300 / 220) = 3.31, so the step stops at 5. x = 13.5 is
  // still inside the limit of 13.64 for that size, and nothing needs to move it yet.
  engine.input().TouchMove(1, {1160, 540});  // 220 → 300: m = 1.36
  Frames(1, 0.05f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 5) << "held at the extremity";
  EXPECT_FLOAT_EQ(Pos().x, 13.5f);
  engine.input().TouchUp(0, {860, 540});
  engine.input().TouchUp(1, {1160, 540});
  Frames(1, 0.05f);  // released
  Frames(5, 0.05f);  // 0.25 s
  EXPECT_FLOAT_EQ(Pos().x, 13.5f) << "the position waits for the spring-back";
  Frames(3, 0.05f);  // 0.4 s
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.5f);
  // At size 5.5 the limit is 22.53 - 9.7778 = 12.7522, so the camera moves left by about 0.75. The
  // correction has to use the size after the spring-back; at size 5 it would have found nothing to
  // correct.
  EXPECT_NEAR(Pos().x, 22.53f - 960 * 5.5f / 540, 1e-3);
  EXPECT_EQ(Log(), "OnScaleChanged") << "no tap, pan or long press came of it";
}

TEST_F(CameraForMapTest, APerspectivePinchMovesTheCameraAlongItsViewWithinOneToAHundred) {
  camera->setOrthographic(false);
  struct Case {
    float z, m, expectedZ;
  };
  // The depth is multiplied by 2 - m and its distance held between 1 and 100: -10 × 0.9 = -9, but
  // -1 × 0.5 = -0.5 stops at -1 and -90 × 1.2 = -108 stops at -100. The orthographic size must not
  // change along with it.
  for (const Case& c : {Case{-10, 1.1f, -9}, Case{-10, 0.9f, -11}, Case{-1, 1.5f, -1}, Case{-90, 0.8f, -100}}) {
    cameraObject->transform()->setPosition({1, 2, c.z});
    cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, c.m));
    Vector3 p = Pos();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_NEAR(p.z, c.expectedZ, 1e-4) << c.z << " at " << c.m;
  }
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 10);
}

TEST_F(CameraForMapTest, TapsAndLongPressesReachTheScripts) {
  Log();
  engine.input().TouchDown(0, {300, 200});
  Frames(1);
  engine.input().TouchUp(0, {300, 200});
  Frames(1);
  EXPECT_EQ(Log(), "OnTouch(300,200)");
  engine.input().TouchDown(0, {400, 250});
  // Holding still for 0.3 s turns the touch into a long press, and its release then gives
  // OnTouchEnd alone, with no OnTouch for a tap.
  Frames(15);  // 0.3 s without moving
  EXPECT_EQ(Log(), "OnTouchBegin(400,250)");
  engine.input().TouchUp(0, {400, 250});
  Frames(1);
  EXPECT_EQ(Log(), "OnTouchEnd(400,250)");

  // Disabled, the camera's recognizers are gone; enabled again, it has new ones.
  auto before = cam->tapGesture;
  // The old tap recognizer is kept in a shared handle, so its address cannot be reused and the
  // comparison after enabling is sound. Four in the list at the end means the old set was removed
  // and not merely joined by a new one.
  cam->setEnabled(false);
  for (auto& r : engine.gestures().recognizers()) EXPECT_NE(r, before);
  cam->setEnabled(true);
  EXPECT_NE(cam->tapGesture, before);
  EXPECT_EQ(engine.gestures().recognizers().size(), 4u);
}

TEST_F(CameraForMapTest, SectionsInViewAreListedNearestFirstAndDropOutWhenTheyLeaveOrDie) {
  // "-1" is the answer for an empty list; scripts get it as a string, like the names.
  EXPECT_EQ(cam->GetTriggerSection(), "-1");
  // The objects sit at the camera's depth, so their distances are plain ones in x and y. The tag
  // decides what counts: "plain" is closer than C and in view, but never listed.
  auto section = [&](const char* name, Vector3 at, const char* tag = "DisasterSection") {
    auto* o = engine.CreateSceneObject(name);
    o->setTag(tag);
    o->transform()->setPosition(at);
    o->AddComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    return o;
  };
  // Distances from the camera (0, 0, -10): A 5, B 1, C 3 in the plane of the camera.
  auto* a = section("A", {5, 0, -10});
  Frames(1);
  EXPECT_EQ(cam->GetTriggerSection(), "A");
  auto* b = section("B", {0, 1, -10});
  Frames(1);
  section("C", {3, 0, -10});
  section("plain", {1, 0, -10}, "Untagged");
  // Overlaps are found by the physics step, so a new or moved section shows up only after a tick.
  // A destroyed one must vanish before the next tick, or the list would reach for a dead object.
  Frames(1);
  EXPECT_EQ(cam->GetTriggerSection(), "B,C,A") << "every section, nearest first";

  a->transform()->setPosition({60, 0, -10});
  Frames(1);
  EXPECT_EQ(cam->GetTriggerSection(), "B,C");
  engine.Destroy(b);
  EXPECT_EQ(cam->GetTriggerSection(), "C") << "a destroyed section is dropped at once";
  Frames(1);
  EXPECT_EQ(cam->GetTriggerSection(), "C");

  // The view box follows the size however it changes: zoomed out, A comes into view.
  a->transform()->setPosition({26, 0, -10});
  Frames(1);
  EXPECT_EQ(cam->GetTriggerSection(), "C");
  // The size is changed here by a tween that knows nothing of the camera component, so the box
  // cannot rely on pinches to be updated. At size 10 the view ends at x = 17.78 and A at 26 is
  // out; at 15 it ends at 26.67 and A is in.
  auto tween = engine::TweenRunner::Get().To<float>([this] { return camera->orthographicSize(); },
                                                    [this](const float& s) { camera->setOrthographicSize(s); },
                                                    15.0f, 0.1f, camera);
  Frames(10);
  EXPECT_NEAR(box->size().y, 30, 1e-4);
  EXPECT_EQ(cam->GetTriggerSection(), "C,A");
}

TEST_F(CameraForMapTest, TheUiTestAsksTheStage) {
  EXPECT_FALSE(world::UiTouchSupport::isTouchOnUI({10, 10})) << "no stage yet";
  auto* graph = static_cast<gui::Graph*>(gui::Stage::inst().Keep(std::make_unique<gui::Graph>()));
  gui::Root::inst().AddChild(graph);
  graph->SetXY(0, 0);
  graph->SetSize(100, 100);
  // Stage y runs down from the top: the graph covers screen y 980 to 1080.
  EXPECT_TRUE(world::UiTouchSupport::isTouchOnUI({50, 1030}));
  EXPECT_FALSE(world::UiTouchSupport::isTouchOnUI({50, 50})) << "the bare stage is no UI";
  graph->setTouchable(false);
  EXPECT_FALSE(world::UiTouchSupport::isTouchOnUI({50, 1030}));
  graph->setTouchable(true);

  // The gesture layer's filter keeps such a touch from the camera.
  Log();
  // The same down and up on the bare map would be a tap. Over the graph the script hears OnTouchUI
  // only, and no OnTouch follows.
  engine.input().TouchDown(0, {50, 1030});
  Frames(1);
  engine.input().TouchUp(0, {50, 1030});
  Frames(1);
  EXPECT_EQ(Log(), "OnTouchUI(50,1030)");
  EXPECT_TRUE(state.DoString("return UiTouchSupport.isTouchOnUI({x = 50, y = 1030})", "ui")[0].AsBool());
}

TEST_F(CameraForMapTest, ScriptsReadAndWriteTheFieldsAndTheLiveBoundaryArray) {
  cam->SetBoundaryArray(0);
  testsupport::StackBalance balance(state);
  // The camera is handed over twice under two names, so the script can check that both compare
  // equal, as one object should.
  state.Globals().Set("cam", cam);
  state.Globals().Set("same", cam);
  auto r = state.DoString(R"lua(
    local out = {}
    out[#out + 1] = string.format("%.2f %.2f %.1f %g %g %g %g %g %d", cam.mapWidth, cam.mapHeight, cam.minScale,
      cam.maxScale, cam.minScaleExtremity, cam.maxScaleExtremity, cam.rate, cam.scrollTime, cam.soundInterval)
    cam.minScaleExtremity = 4; cam.maxScaleExtremity = 18; cam.rate = 2500; cam.scrollTime = 0.5
    cam.soundInterval = 12; cam.minScale = 6; cam.maxScale = 14
    CameraForMap.isMove = false
    local b = cam:GetBoundaryArray()
    out[#out + 1] = string.format("%d %d %.4f %.4f %.4f %.4f", #b, b.Length, b[0], b[1], b[2], b[3])
    b[1] = 100
    assert(not pcall(function() return b[1e300] end) and not pcall(function() b[0/0] = 1 end))
    out[#out + 1] = tostring(pcall(function() return b[4] end)) .. " " .. tostring(pcall(function() b[-1] = 0 end))
      .. " " .. tostring(pcall(function() b[0] = "x" end))
    local p = cam:GetSuitablePos({x = 30, y = -30, z = 1}, 0)
    out[#out + 1] = string.format("%g %g %g", p.x, p.y, p.z)
    out[#out + 1] = tostring(cam == same) .. " " .. tostring(cam ~= Events)
    return table.concat(out, "|"), b
  )lua",
                          "fields");
  // The script's array counts from 0 and reports length 4 both ways. Indexes 4, -1, 1e300 and
  // not-a-number must raise an error, as must storing a string, and not touch other memory.
  // Writing 100 to entry 1 lifts the limits, so (30, -30) comes back as it was.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].AsString(),
            "45.06 39.02 5.5 15 5 16 5000 0.7 30|4 4 -4.7522 4.7522 -9.5100 9.5100|false false false|30 -30 1|"
            "true true");
  EXPECT_EQ(cam->minScaleExtremity, 4);
  EXPECT_EQ(cam->maxScaleExtremity, 18);
  EXPECT_EQ(cam->rate, 2500);
  EXPECT_EQ(cam->scrollTime, 0.5f);
  EXPECT_EQ(cam->soundInterval, 12);
  EXPECT_EQ(cam->minScale, 6);
  EXPECT_EQ(cam->maxScale, 14);
  EXPECT_FALSE(CameraForMap::isMove);
  EXPECT_FLOAT_EQ((*cam->GetBoundaryArray())[1], 100) << "the script wrote the camera's own array";

  // The host's later computations show through the script's array, a pinch's too.
  cam->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, 1.5f));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 5);
  state.Globals().Set("held", r[1]);
  EXPECT_NEAR(state.DoString("return held[1]", "read")[0].AsNumber(), 22.53 - 960 * 5 / 540.0, 1e-3);

  // The routine HandleBoundaryAndPos gives runs once started, on the camera.
  SetPos(30, 0);
  // The routine waits 0.1 s before it corrects the position: after 2 frames, 0.04 s, x is still
  // 30, and after 7 frames, 0.14 s, it is at the limit. A second Start on the same routine is an
  // error the script can catch.
  state.DoString("routine = cam:HandleBoundaryAndPos(0, 0, 0.1) routine:Start()", "start");
  EXPECT_FALSE(state.DoString("return pcall(function() routine:Start() end)", "again")[0].AsBool());
  Frames(2);
  EXPECT_FLOAT_EQ(Pos().x, 30);
  Frames(5);
  EXPECT_NEAR(Pos().x, 22.53f - 960 * 5 / 540.0f, 1e-3);
  // The given size takes the place of the camera's own 5: half the view is 12.4444 wide at 7, so x
  // goes from 13.6411 down to 10.0856.
  state.DoString("cam:HandleBoundaryAndPosImmediately(7)", "now");
  EXPECT_NEAR(Pos().x, 22.53f - 960 * 7 / 540.0f, 1e-3);
  EXPECT_EQ(state.DoString("return cam:GetTriggerSection()", "sections")[0].AsString(), "-1");
  state.DoString("cam:OrthographicCameraOptionChanged(false)", "persp");
  EXPECT_FALSE(camera->orthographic());
  // Drops the script's references to the camera and its array before the fixture is taken down.
  state.Globals().Set("held", lua::Value());
  state.Globals().Set("cam", lua::Value());
  state.Globals().Set("same", lua::Value());
}

}  // namespace

namespace {

// A map configuration the scripts build reaches the camera: its size and resting
// scales, and the map rectangle from them.
TEST_F(CameraForMapTest, ScriptsHandTheCameraAMapConfiguration) {
  testsupport::StackBalance balance(state);
  state.Globals().Set("cam", cam);
  // The configuration's extremities 1 and 50 are set on purpose to differ from the camera's 5 and
  // 16, to show that they are not taken over.
  auto r = state.DoString(R"lua(
    local c = MapMgr.MapConfig.New()
    c.mapWidth = 30; c.mapHeight = 20; c.minScale = 4; c.maxScale = 9
    c.minScaleExtremity = 1; c.maxScaleExtremity = 50; c.defaultScale = 6; c.url = "city/x"
    cam:SetNowMapConfig(c)
    local out = string.format("%g %g %g %g %g %g", cam.mapWidth, cam.mapHeight, cam.minScale, cam.maxScale,
                              cam.minScaleExtremity, cam.maxScaleExtremity)
    cam.mapWidth = 40
    cam.mapHeight = 24
    return out, cam.mapWidth, cam.mapHeight
  )lua", "config");
  state.Globals().Set("cam", lua::Value());
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].AsString(), "30 20 4 9 5 16") << "the extremities stay the camera's own";
  EXPECT_EQ(r[1].AsNumber(), 40);
  EXPECT_EQ(r[2].AsNumber(), 24);
  // The rectangle was worked out when the configuration was handed over: -30 / 2 and 20 / 2.
  // Writing mapWidth = 40 and mapHeight = 24 afterwards changes those fields but does not move its
  // edges.
  EXPECT_FLOAT_EQ(cam->minx, -15);
  EXPECT_FLOAT_EQ(cam->maxy, 10);
}

TEST_F(CameraForMapTest, ATemplateCameraTakesItsFieldsAndEachCopyHasItsOwnRecognizers) {
  // The template lives outside the scene and must not register recognizers. The count of 8 further
  // down would otherwise be larger.
  auto source = engine::SceneObject::CreateDetached("CityCamera");
  auto* templ = source->AddComponent<CameraForMap>();
  templ->Deserialize(nlohmann::json::parse(R"({"mapWidth": 30, "mapHeight": 20, "minScale": 4, "maxScale": 12,
      "minScaleExtremity": 3, "maxScaleExtremity": 13, "rate": 4000, "scrollTime": 0.5, "soundInterval": 7})"),
                     engine::NoAssets());
  engine::SceneObject* copy = engine.Instantiate(*source);
  auto* c = copy->GetComponent<CameraForMap>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mapWidth, 30);
  EXPECT_EQ(c->mapHeight, 20);
  EXPECT_EQ(c->minScale, 4);
  EXPECT_EQ(c->maxScale, 12);
  EXPECT_EQ(c->minScaleExtremity, 3);
  EXPECT_EQ(c->maxScaleExtremity, 13);
  EXPECT_EQ(c->rate, 4000);
  EXPECT_EQ(c->scrollTime, 0.5f);
  EXPECT_EQ(c->soundInterval, 7);
  ASSERT_TRUE(c->scaleGesture);
  EXPECT_NE(c->scaleGesture, cam->scaleGesture);
  EXPECT_EQ(engine.gestures().recognizers().size(), 8u) << "two cameras, four recognizers each";
  // The copy's pinch works on the copy: its extremities bound the size.
  camera->setOrthographicSize(12.5f);
  // The size wanted is 12.5 × (2 - 0.5) = 18.75. The copy's own extremity stops it at 13, while
  // the first camera's would have let it go to 16, so the result tells whose fields were used.
  // Both components act on the same Main Camera.
  c->scaleGesture->Inject(U(GestureRecognizerState::Executing, {960, 540}, {}, {}, 0.5f));
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 13);
  engine.Destroy(copy);
  // The count is read after a tick, which gives the engine the chance to carry out the
  // destruction.
  Frames(1);
  EXPECT_EQ(engine.gestures().recognizers().size(), 4u) << "a destroyed camera lets its recognizers go";
}

}  // namespace

namespace {

TEST_F(CameraForMapTest, AReplayedTouchFilePansPinchesAndTaps) {
  cam->HandleBoundaryAndPosImmediately(0);
  Log();
  // What `tessaro run --input` feeds: frames counted from the engine's next frame on.
  const int64_t f = engine.time().frameCount;
  auto at = [f](int n) { return std::to_string(f + n); };
  // The finger rests from frame 3 to 20, but only frames with a drag step add to the drag time, so
  // it still counts as a flick. The release at 21 starts a glide of 0.7 s, 35 frames, which is
  // over before the pinch at 60; a pinch during the glide would be ignored.
  const std::string json = R"({ "touches": [
      { "frame": )" + at(1) + R"(, "phase": "began", "position": [1200, 500] },
      { "frame": )" + at(2) + R"(, "phase": "moved", "position": [1180, 500] },
      { "frame": )" + at(3) + R"(, "phase": "moved", "position": [1130, 500] },
      { "frame": )" + at(20) + R"(, "phase": "moved", "position": [1080, 500] },
      { "frame": )" + at(21) + R"(, "phase": "ended", "position": [1080, 500] },
      { "frame": )" + at(60) + R"(, "finger": 0, "phase": "began", "position": [900, 540] },
      { "frame": )" + at(60) + R"(, "finger": 1, "phase": "began", "position": [1100, 540] },
      { "frame": )" + at(61) + R"(, "finger": 1, "phase": "moved", "position": [1120, 540] },
      { "frame": )" + at(62) + R"(, "finger": 1, "phase": "moved", "position": [1200, 540] },
      { "frame": )" + at(63) + R"(, "finger": 0, "phase": "ended", "position": [900, 540] },
      { "frame": )" + at(63) + R"(, "finger": 1, "phase": "ended", "position": [1200, 540] },
      { "frame": )" + at(80) + R"(, "phase": "began", "position": [300, 300] },
      { "frame": )" + at(81) + R"(, "phase": "ended", "position": [300, 300] } ] })";
  engine.input().SetScript(std::make_unique<engine::InputScript>(engine::InputScript::Parse(json)));
  Frames(90);
  // Two drag steps of 50 px to the left in 0.04 s, a flick: the camera went
  // 2 × 60 × 10 / 540 to the right and glided on by f = 120 / 0.04 / 5000 = 0.6 times
  // that. Then a pinch opening 220 → 300 px zoomed in to 10 × (2 − 300 / 220).
  EXPECT_NEAR(Pos().x, 1.6f * 2 * 60 * 10 / 540.0f, 1e-3);
  EXPECT_NEAR(camera->orthographicSize(), 10 * (2 - 300 / 220.0f), 1e-3);
  EXPECT_EQ(Log(), "OnMove(1180,500);OnMoveBegin(1180,500);OnMove(1130,500);OnMove(1080,500);OnMove(1080,500);"
                   "OnMoveEnd(1080,500);OnScaleChanged;OnTouch(300,300)");
}

}  // namespace
