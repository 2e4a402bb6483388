#pragma once
// The one road by which map, sea, racing and achievement events reach the scripts:
// a component on the root object "mapMgr" bound to the script instance of the
// module named by ScriptName (its "New" gives the instance). Each dispatch calls
// instance[name](instance, args...) synchronously.
//
// The instance is bound on waking when the Lua state exists, otherwise on the first
// dispatch that finds one (the map object is in the first scene, the state comes
// later). A missing instance or function makes a dispatch do nothing. A script error
// is logged with the function's name and the dispatch returns none: the sender goes
// on. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameCenterIdTarget.h"
#include "core/RacingLinks.h"
#include "core/SeaEventTarget.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/lua/Value.h"

namespace engine {
class GestureDispatcher;
class GestureRecognizer;
}  // namespace engine

namespace world {

class LuaTouchDispatcher : public engine::Component,
                           public Tessaro::GameCenterIdTarget,
                           public Tessaro::SeaEventTarget,
                           public Tessaro::RacingDispatcher {
 public:
  static constexpr std::string_view kClassName = "LuaTouchDispatcher";
  std::string_view className() const override { return kClassName; }

  std::string ScriptName;

  std::string EventNameForTouch = "OnTouch";
  std::string EventNameMoveEnd = "OnMoveEnd";
  std::string EventGetGameCenterId = "GameCenterIdBack";
  std::string EventNameMoveBegin = "OnMoveBegin";
  std::string EventNameScaleChanged = "OnScaleChanged";
  std::string EventNameTouchUI = "OnTouchUI";
  std::string EventNameOnClickDepartmentArea = "OnClickDepartmentArea";
  std::string EventNameOnSetMapFinished = "OnSetMapFinished";
  std::string EventNameOnSeaNpc = "OnSeaNpc";
  std::string EventNameStopNpc = "StopNpc";
  std::string EventNameOnMove = "OnMove";

  // Positions are screen pixels, origin bottom left, z = 0.
  void dispatcherTouch(engine::Vector3 pos) { Call(EventNameForTouch, pos); }
  void dispaterMoveBegin(engine::Vector3 pos) { Call(EventNameMoveBegin, pos); }
  void dispaterOnMove(engine::Vector3 pos) { Call(EventNameOnMove, pos); }
  void dispatcherMoveEnd(engine::Vector3 pos) { Call(EventNameMoveEnd, pos); }
  void dispaterScaleChanged() { Call(EventNameScaleChanged); }
  void DispaterTouchBegin(engine::Vector3 pos) { Call("OnTouchBegin", pos); }
  void DispaterTouchEnd(engine::Vector3 pos) { Call("OnTouchEnd", pos); }
  // Raised only for a tap recognizer; the recognizer is not passed on.
  void dispaterTouchUI(engine::Vector3 pos, const engine::GestureRecognizer& ges);
  void dispaterOnClickDepartmentArea(int daId) { Call(EventNameOnClickDepartmentArea, daId); }
  // mapType: 0 city, 1 sea, 2 racing.
  void dispaterOnSetMapFinished(int mapIndex, int mapType) { Call(EventNameOnSetMapFinished, mapIndex, mapType); }
  void dispaterOnSeaNpc(std::string_view npcId, bool hasOpen) override { Call(EventNameOnSeaNpc, npcId, hasOpen); }
  void dispaterStopNpc(std::string_view npcId) override { Call(EventNameStopNpc, npcId); }
  void dospaterGameCenterId(std::string_view uId) override { Call(EventGetGameCenterId, uId); }
  void SetCurrentSpeed(float speed) { Call("SetCurrentSpeed", speed); }
  // The script's results unchanged; none when nothing was called or it failed.
  std::optional<std::vector<lua::Value>> ConvertRacingSpeed(float speed) override {
    return Call("ConvertRacingSpeed", speed);
  }
  void DispaterRacingEvent(int eventTypeIndex, engine::Component* carMgr, const lua::Value& param1,
                           const lua::Value& param2) override {
    Call("DispaterRacingEvent", eventTypeIndex, lua::Value(carMgr), param1, param2);
  }

  // The bound instance (binding it first when it can); none without.
  const lua::Table& script();

  // The cached dispatcher, refilled from "/mapMgr" when empty or destroyed; none
  // without that object or its component. The cache is a weak handle.
  static LuaTouchDispatcher* GetTouchDispacher();
  static engine::Ref<LuaTouchDispatcher> luaTouch;

  // Makes the gesture dispatcher withhold every beginning touch that lies on the UI
  // from its recognizers, raising "OnTouchUI" for each tap recognizer offered it.
  static void InstallTouchFilter(engine::GestureDispatcher& gestures);

  void Awake() override;
  void OnDestroy() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  bool Bind();

  template <typename... A>
  std::optional<std::vector<lua::Value>> Call(std::string_view name, A&&... args) {
    try {
      const lua::Table& self = script();
      if (!self) return std::nullopt;
      auto f = self.Get<lua::Value>(name);
      if (f.kind() != lua::Value::Kind::Function) return std::nullopt;
      return f.AsFunction().CallMulti(self, std::forward<A>(args)...);
    } catch (const std::exception& e) {
      engine::Log::Errorf("LuaTouchDispatcher: '{}' failed: {}", name, e.what());
      return std::nullopt;
    }
  }

  lua::Table self_;
  // The script name a binding was last tried with: tried once per name, so a name
  // the scripts set after a failed try (none was set in the scene) is bound.
  std::optional<std::string> triedName_;
};

}  // namespace world
