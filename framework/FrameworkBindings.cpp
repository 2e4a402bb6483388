/*
 * Makes pools, panels, timers, sound and a few debug helpers callable from Lua by adding class
 * tables to the given lua::State. Many entries point straight at a C++ member; lambdas step in
 * where an argument may be left out or its type has to be fixed. An omitted callback for a panel,
 * an audio clip or a pool reaches C++ as an empty callback object, not as an optional. Timer
 * entries are built by a factory that takes either a script table or an engine object. The binders
 * keep no data of their own.
 */
#include "framework/FrameworkBindings.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/GlobalData.h"
#include "framework/GlobalFunc.h"
#include "framework/ObjectPoolManager.h"
#include "framework/PanelManager.h"
#include "framework/PoolFront.h"
#include "framework/ScriptTimerTarget.h"
#include "framework/SoundManager.h"
#include "framework/TimerInfo.h"
#include "framework/TestObjectClass.h"
#include "framework/TimerManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioSource.h"
#include "platform/lua/Class.h"

namespace Tessaro {

namespace {

// A timer entry from scripts: the target is a table (ticked as target:TimerUpdate())
// or an engine object that implements the timer behaviour.
std::shared_ptr<TimerInfo> NewTimerInfo(std::string className, lua::Value target) {
  // Only the kind of the value is looked at here, not whether a table really has a TimerUpdate
  // function.
  switch (target.kind()) {
    case lua::Value::Kind::Table:
      // A Lua table is no C++ timer target, so ScriptTimerTarget wraps it; the shared_ptr lets the
      // wrapper outlive this call.
      return std::make_shared<TimerInfo>(std::move(className),
                                         std::make_shared<ScriptTimerTarget>(target.AsTable()));
    case lua::Value::Kind::EngineObject:
      return std::make_shared<TimerInfo>(std::move(className), target.AsObject());
    // Nil, numbers, strings and all other kinds end here, so a bad target fails while the entry is
    // built and not at a later tick.
    default:
      throw std::invalid_argument("TimerInfo: the target must be a table with TimerUpdate or an engine object");
  }
}

}  // namespace

void BindPoolsPanelsTimersSound(lua::State& state) {
  // Bound with getters only: scripts can read these values of a clip but not assign them.
  lua::Class<engine::AudioClip, engine::Object>(state, "engine.AudioClip")
    .Property("length", &engine::AudioClip::length)
      .Property("channels", &engine::AudioClip::channels)
      .Property("frequency", &engine::AudioClip::frequency);

  // clip, loop and volume also have setters; isPlaying has none, so scripts change playback
  // through Play and Stop.
  lua::Class<engine::AudioSource, engine::Component>(state, "engine.AudioSource")
      .Property("clip", &engine::AudioSource::clip, &engine::AudioSource::setClip)
      .Property("loop", &engine::AudioSource::loop, &engine::AudioSource::setLoop)
      .Property("volume", &engine::AudioSource::volume, &engine::AudioSource::setVolume)
      .Property("isPlaying", &engine::AudioSource::isPlaying)
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop);

  // The pool itself offers scripts nothing beyond being handed back and forth.
  lua::Class<SceneObjectPool>(state, "Tessaro.SceneObjectPool");

  // The first three lambdas pass the manager's result back to the script, while the one for
  // Release returns nothing.
  lua::Class<ObjectPoolManager, engine::Component>(state, "Tessaro.ObjectPoolManager")
      .Method("CreatePool",
              [](ObjectPoolManager& m, const std::string& poolName, int initSize, int maxSize,
                 engine::SceneObject* prefab) { return m.CreatePool(poolName, initSize, maxSize, prefab); })
      .Method("GetPool", [](ObjectPoolManager& m, const std::string& poolName) { return m.GetPool(poolName); })
      .Method("Get", [](ObjectPoolManager& m, const std::string& poolName) { return m.Get(poolName); })
      .Method("Release", [](ObjectPoolManager& m, const std::string& poolName, engine::SceneObject* go) {
        m.Release(poolName, go);
      });

  // The factory returns a shared_ptr, so an entry lives as long as anything still holds it.
  // Scripts can only read tick but may write stop, delete and className. The C++ member is called
  // delete_ because delete is a keyword.
  lua::Class<TimerInfo>(state, "Tessaro.TimerInfo")
      .Constructor(&NewTimerInfo)
      .Property("tick", [](const TimerInfo& t) { return t.tick; })
      .Field("stop", &TimerInfo::stop)
      .Field("delete", &TimerInfo::delete_)
      .Field("className", &TimerInfo::className);

  // Assigning Interval from a script runs setInterval instead of writing a field directly.
  lua::Class<TimerManager, engine::Component>(state, "Tessaro.TimerManager")
      .Method("StartTimer", &TimerManager::StartTimer)
      .Method("StopTimer", &TimerManager::StopTimer)
      .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
      .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
      .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
      .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent)
      .Property("Interval", &TimerManager::Interval, &TimerManager::setInterval);

  lua::Class<PanelManager, engine::Component>(state, "Tessaro.PanelManager")
      .Method("CreatePanel",
              [](PanelManager& m, const std::string& name, std::optional<PanelManager::PanelCallback> func) {
                // CreatePanel(name) without a function is allowed and passes an empty callback.
                m.CreatePanel(name, func.value_or(PanelManager::PanelCallback{}));
              })
      .Method("ClosePanel", &PanelManager::ClosePanel);

  lua::Class<SoundManager, engine::Component>(state, "Tessaro.SoundManager")
      .Property("MainAudioSource", &SoundManager::MainAudioSource)
      .Method("GetBattleSoundEffectIsPlaying", &SoundManager::GetBattleSoundEffectIsPlaying)
      .Method("LoadAudioClip", [](SoundManager& m, const std::string& path,
                                  std::optional<SoundManager::ClipCallback> callback) {
        m.LoadAudioClip(path, callback.value_or(SoundManager::ClipCallback{}));
      })
      .Method("PlayBacksound", [](SoundManager& m, const std::string& path, std::optional<float> delayTime) {
        // PlayBacksound(path) behaves as PlayBacksound(path, 0).
        m.PlayBacksound(path, delayTime.value_or(0));
      })
      .Method("StopBacksound", &SoundManager::StopBacksound)
      .Method("IsBackSound", &SoundManager::IsBackSound)
      .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
      .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
      .Method("Play", &SoundManager::Play)
      .Method("PlaySoundByUI", &SoundManager::PlaySoundByUI)
      .Method("RemoveSoundByUI", &SoundManager::RemoveSoundByUI)
      .Method("StopSoundByUI", &SoundManager::StopSoundByUI)
      .Method("SetOutputAudioMixer", &SoundManager::SetOutputAudioMixer)
      .Method("SwtichBGM", &SoundManager::SwtichBGM)
      .Method("SwtichEff", &SoundManager::SwtichEff);

  // The game manager's pool members are static: they sit on its class table.
  using Callback = std::optional<PoolFront::PoolCallback>;
  // The bound type is void because these functions take no GameManager object; scripts call them
  // on the class table itself.
  lua::Class<void>(state, "Tessaro.GameManager")
      .Static("CreateObjPool",
              [](const std::string& poolName, const std::string& resPath, int initSize, int maxSize, Callback func,
                 Callback active) {
                // Each callback is defaulted separately. To give only active, a script passes nil
                // in the place of func.
                PoolFront::CreateObjPool(poolName, resPath, initSize, maxSize, func.value_or(PoolFront::PoolCallback{}),
                                         active.value_or(PoolFront::PoolCallback{}));
              })
      .Static("GetPoolObject", &PoolFront::GetPoolObject)
      .Static("HasPool", &PoolFront::HasPool)
      .Static("ReturnObjectToPool", &PoolFront::ReturnObjectToPool);
}

void BindDebugHelpers(lua::State& state) {
  lua::Class<void>(state, "GlobalData").Static("GetRoleState", &GlobalData::GetRoleState);
  lua::Class<void>(state, "GlobalFunc").Static("SecondToTime", &GlobalFunc::SecondToTime);
  // All thirteen states are listed, more than GetRoleState maps: Rest is 4 here, yet
  // GetRoleState("Rest") gives 0. A new enumerator has to be added to this list by hand.
  lua::Class<void>(state, "ROLE_STATE")
      .Constant("Idle", ROLE_STATE::Idle)
      .Constant("Walk", ROLE_STATE::Walk)
      .Constant("Run", ROLE_STATE::Run)
      .Constant("Resist", ROLE_STATE::Resist)
      .Constant("Rest", ROLE_STATE::Rest)
      .Constant("None", ROLE_STATE::None)
      .Constant("Sleep", ROLE_STATE::Sleep)
      .Constant("Awake", ROLE_STATE::Awake)
      .Constant("Skill", ROLE_STATE::Skill)
      .Constant("CutDown", ROLE_STATE::CutDown)
      .Constant("Mining", ROLE_STATE::Mining)
      .Constant("FightIdle", ROLE_STATE::FightIdle)
      .Constant("Show", ROLE_STATE::Show);
  // The constructor's template arguments must keep the order of the C++ constructor: name, value1,
  // value2.
  lua::Class<TestObjectClass>(state, "Tessaro.TestObjectClass")
      .Constructor<std::string, int, float>()
      .Field("name", &TestObjectClass::name)
      .Field("value1", &TestObjectClass::value1)
      .Field("value2", &TestObjectClass::value2)
      .Method("ToString", &TestObjectClass::ToString);
}

}  // namespace Tessaro
