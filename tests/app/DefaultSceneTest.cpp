#include <gtest/gtest.h>

#include "app/DefaultScene.h"
#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineComponents.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/effects/FogOfWar.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "racing/CameraForRacing.h"
#include "racing/Registration.h"
#include "world/Registration.h"
#include "world/camera/CameraForMap.h"
#include "world/map/MapMgr.h"
#include "world/sea/CameraForSea.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace {

// The map part of the start scene (the start components of the other libraries are
// left out: their types are not registered here).
TEST(DefaultSceneTest, HasAMapManagerWiredToItsThreeCamerasAllSwitchedOff) {
  engine::RegisterEngineComponents();
  Tessaro::RegisterWorldComponents();
  Tessaro::RegisterRacingComponents();
  engine::Engine engine;
  {
    engine::LogCapture quiet;
    ASSERT_TRUE(engine::BuildScene(app::DefaultSceneJson(), engine::NoAssets{}));
  }
  engine.Tick(0.02f);

  world::MapMgr* map = world::MapMgr::inst();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->sceneObject(), engine.Find("/mapMgr"));
  EXPECT_NE(map->sceneObject()->GetComponent<world::LuaTouchDispatcher>(), nullptr);
  ASSERT_TRUE(map->mapCamera && map->seaCamera && map->racingCamera);
  EXPECT_NE(map->mapCamera->GetComponent<world::CameraForMap>(), nullptr);
  EXPECT_NE(map->mapCamera->GetComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_NE(map->seaCamera->GetComponent<world::CameraForSea>(), nullptr);
  EXPECT_NE(map->seaCamera->GetComponent<engine::FogOfWar>(), nullptr);
  EXPECT_NE(map->racingCamera->GetComponent<CameraForRacing>(), nullptr);
  for (auto* camera : {map->mapCamera.get(), map->seaCamera.get(), map->racingCamera.get()}) {
    EXPECT_FALSE(camera->activeSelf()) << camera->name();
    EXPECT_EQ(camera->tag(), "MainCamera");
    EXPECT_TRUE(camera->GetComponent<engine::Camera>()->orthographic());
  }
  EXPECT_EQ(engine::Camera::main(), nullptr) << "a view of the scripts' own keeps the main camera";

  // A city map turns the city camera on (the template here never comes).
  Tessaro::PrefabSource::Install(nullptr);
  engine::LogCapture log;
  map->SetNowMap(1, 40, 50, "maps@none", 7, 15, 5, 16, 10);
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_EQ(engine::Camera::main()->sceneObject(), map->mapCamera.get());
  EXPECT_EQ(engine::Camera::main()->orthographicSize(), 8) << "opens 2 closer than the default";
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "maps@none"));
}

}  // namespace
