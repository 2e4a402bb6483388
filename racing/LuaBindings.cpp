/*
 * Exposes the track, camera and car classes to Lua, together with a table of event numbers.
 * RegisterRacingLuaBindings puts BindRacing on the binding list, and BindRacing fills the state it
 * is given. Scripts use the result in two ways: they set the track's hook flags to receive events
 * or take over a step, and they call the car's step pieces, which are bound one by one for that
 * purpose. The strings here are the names scripts use, so renaming a C++ member leaves scripts
 * working as long as its string stays.
 */
#include "racing/LuaBindings.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/core/SceneObject.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "racing/CameraForRacing.h"
#include "racing/CarMgr.h"
#include "racing/RacingEventType.h"
#include "racing/TrackMgr.h"

namespace Tessaro {
namespace {

using Record = std::shared_ptr<engine::Collision2D>;

// The two cars are properties because the track keeps them private behind a getter and a setter;
// the rest are plain members. Assigning inst from a script changes the track that the cars look up
// in their next step.
void BindTrack(lua::State& state) {
  using T = TrackMgr;
  // A field write changes the number and nothing else. After a new trackHeight the slots keep
  // their old places until ResetPos, and a new trackWidth does not recompute screenViewHeight. A
  // written speed lasts until the player's car next calls SetSpeed.
  lua::Class<T, engine::Component>(state, "TrackMgr")
      .StaticProperty("inst", [] { return T::inst(); }, [](T* track) { T::setInst(track); })
      .Property("player", &T::player, [](T& t, CarMgr* car) { t.setPlayer(car); })
      .Property("otherPlayer", &T::otherPlayer, [](T& t, CarMgr* car) { t.setOtherPlayer(car); })
      .Method("LoadTrack", &T::LoadTrack)
      .Method("LoadCar", &T::LoadCar)
      .Method("ClearAllCar", &T::ClearAllCar)
      .Method("ResetPos", &T::ResetPos)
      .Field("tracks", &T::tracks)
      .Field("trackWidth", &T::trackWidth)
      .Field("trackHeight", &T::trackHeight)
      .Field("leftTrackBC", &T::leftTrackBC)
      .Field("rightTrackBC", &T::rightTrackBC)
      .Field("cameraForRacing", &T::cameraForRacing)
      .Field("moveLRRate", &T::moveLRRate)
      .Field("expediteCarY", &T::expediteCarY)
      .Field("expediteDownSpeed", &T::expediteDownSpeed)
      .Field("fireWidth", &T::fireWidth)
      .Field("fireHeight", &T::fireHeight)
      .Field("fireHarm", &T::fireHarm)
      .Field("hasStart", &T::hasStart)
      .Field("speed", &T::speed)
      .Field("screenViewHeight", &T::screenViewHeight)
      .Field("colliderSpeedParam", &T::colliderSpeedParam)
      .Field("collisionOffset", &T::collisionOffset)
      .Field("limitY", &T::limitY)
      .Field("AISpeed", &T::AISpeed)
      .Field("AIDis", &T::AIDis)
      .Field("fireDis", &T::fireDis)
      .Field("outfitSpeedX", &T::outfitSpeedX)
      .Field("outfitSpeedY", &T::outfitSpeedY)
      .Field("updateReturn", &T::updateReturn)
      .Field("fixedUpdateReturn", &T::fixedUpdateReturn)
      .Field("collisionEnterReturn", &T::collisionEnterReturn)
      .Field("triggerEnterReturn", &T::triggerEnterReturn)
      .Field("HandleAIReturn", &T::HandleAIReturn)
      .Field("fixedUpdateExFunc", &T::fixedUpdateExFunc)
      .Field("collisionEnterExFunc", &T::collisionEnterExFunc)
      .Field("triggerEnterExFunc", &T::triggerEnterExFunc);
}

// Writing currentSpeed sets the member alone, while SetSpeed on the player's car also updates the
// track's speed and distance and sends events. In the same way a written mass does not itself
// reach the rigid body, as it does through ConfigCar.
void BindCar(lua::State& state) {
  using C = CarMgr;
  lua::Class<C, engine::Component>(state, "CarMgr")
      .Field("mRigidbody2D", &C::mRigidbody2D)
      .Field("mBoxCollider2D", &C::mBoxCollider2D)
      .Field("uiPanel", &C::uiPanel)
      .Field("baseId", &C::baseId)
      .Field("initPos", &C::initPos)
      .Field("carType", &C::carType)
      .Field("maxSpeed", &C::maxSpeed)
      .Field("currentSpeed", &C::currentSpeed)
      .Field("accelerationTime", &C::accelerationTime)
      .Field("maxHp", &C::maxHp)
      .Field("currentHp", &C::currentHp)
      .Field("mass", &C::mass)
      .Field("harm", &C::harm)
      .Field("direction", &C::direction)
      .Field("approachSpeed", &C::approachSpeed)
      .Field("approachDis", &C::approachDis)
      .Field("distance", &C::distance)
      .Field("isInvincible", &C::isInvincible)
      .Field("isExpedite", &C::isExpedite)
      .Field("isFire", &C::isFire)
      .Field("currentSpeedX", &C::currentSpeedX)
      .Method("ConfigCar", &C::ConfigCar)
      .Method("SetViewInitPos", &C::SetViewInitPos)
      .Method("HandelSpeed", &C::HandelSpeed)
      .Method("SetSpeed", &C::SetSpeed)
      .Method("ConvertSpeed", &C::ConvertSpeed)
      .Method("HandelMoveLR", &C::HandelMoveLR)
      .Method("HandelMoveUD", &C::HandelMoveUD)
      .Method("HandleApproach", &C::HandleApproach)
      .Method("SetOffsetPos", &C::SetOffsetPos)
      .Method("MovePosition", &C::MovePosition)
      .Method("FixedUpdateExFunc", &C::FixedUpdateExFunc)
      .Method("HandleAI", &C::HandleAI)
      // The nearest car comes back as the second result.
      .Method("GetFrontCar",
              [](C& car, engine::Vector3 pos, float width, float height) {
                CarMgr* nearest = nullptr;
                // Kept as a statement of its own: inside the make_tuple call the arguments have no
                // fixed order, so nearest could be copied before the search has filled it.
                std::vector<CarMgr*> list = car.GetFrontCar(pos, width, height, nearest);
                return std::make_tuple(std::move(list), nearest);
              })
      .Method("HandleFire", &C::HandleFire)
      .Method("HandleCollisionSpeed", [](C& car, Record collision, CarMgr* other) { car.HandleCollisionSpeed(collision, other); })
      .Method("HandleCollisionHp", [](C& car, Record collision, CarMgr* other) { car.HandleCollisionHp(collision, other); })
      .Method("PlayEffect", &C::PlayEffect)
      .Method("OnCollisionEnter2DExFunc", [](C& car, Record collision) { car.OnCollisionEnter2DExFunc(collision); })
      .Method("OnTriggerEnter2DExFunc", &C::OnTriggerEnter2DExFunc);
}

}  // namespace

// Everything is bound into the one state passed in, so a second state needs its own call.
void BindRacing(lua::State& state) {
  lua::Class<CameraForRacing, engine::Component>(state, "CameraForRacing")
      .Method("SetRacingCamera", &CameraForRacing::SetRacingCamera);
  BindCar(state);
  BindTrack(state);
  // The event values as plain integers, the form the events carry: RacingEventType.sudu == 0.
  lua::Class<void> events(state, "RacingEventType");
  // The cast is needed because an enum class does not turn into an integer by itself. An event
  // missing from kRacingEventTypes is still sent, but scripts have no name for it.
  for (const auto& [name, value] : kRacingEventTypes) events.Constant(name, static_cast<int>(value));
}

// Only stores the function; no Lua state is touched at this point.
void RegisterRacingLuaBindings() { lua::BindingList::Instance().Add("racing", &BindRacing); }

}  // namespace Tessaro
