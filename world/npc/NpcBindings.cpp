/*
 * Registers three component classes with a Lua state; the bound methods forward to the native
 * ones, and NpcObj can be both read and replaced.
 */
#include "world/npc/NpcBindings.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/SceneObject.h"
#include "platform/lua/Class.h"
#include "world/npc/CarLight.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"

namespace world {

void BindNpc(lua::State& state) {
  lua::Class<NpcManager, engine::Component>(state, "NpcManager")
      .Property(
          "NpcObj", [](const NpcManager& m) { return m.NpcObj.get(); },
          [](NpcManager& m, engine::SceneObject* car) { m.NpcObj = car; })
      .Method("CreateNpc",
              [](NpcManager& m, std::string npcName, std::string posTableJson, int len, float speed, int cd) {
                // len is passed on without effect: CreateNpc takes the number of points from the
                // parsed route.
                m.CreateNpc(npcName, posTableJson, len, speed, cd);
              })
      .Method("SetModel",
              [](NpcManager& m, std::string url, engine::SceneObject* npc, std::string name, bool autoBundle) {
                // The model is attached in the load's callback, and autoBundle has no effect on
                // how it is loaded.
                m.SetModel(url, npc, name, autoBundle);
              })
      .Method("SetCarLight", &NpcManager::SetCarLight)
      .Method("GetNpcObj", [](const NpcManager& m) { return m.GetNpcObj(); });

  lua::Class<NpcController, engine::Component>(state, "NpcController")
      .Method("NpcMoveStart", [](NpcController& c, std::vector<engine::Vector3> movePoints, float speed, int cd) {
        // The points come as a ready list, with no JSON to parse as in CreateNpc, and are moved on
        // to the controller.
        c.NpcMoveStart(std::move(movePoints), speed, cd);
      });

  lua::Class<CarLight, engine::Component>(state, "CarLight").Method("SetCarLight", &CarLight::SetCarLight);
}

}  // namespace world
