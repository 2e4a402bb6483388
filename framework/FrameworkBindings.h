#pragma once
// Script bindings of the pools, panels, timers, sound and debug helpers.

namespace lua {
class State;
}

namespace Tessaro {

// Binds: Tessaro.ObjectPoolManager, Tessaro.SceneObjectPool, Tessaro.TimerManager,
// Tessaro.TimerInfo, Tessaro.PanelManager, Tessaro.SoundManager, the pool members of
// Tessaro.GameManager, engine.AudioClip, engine.AudioSource.
void BindPoolsPanelsTimersSound(lua::State& state);
// Binds: GlobalData, GlobalFunc, ROLE_STATE, Tessaro.TestObjectClass.
void BindDebugHelpers(lua::State& state);

}  // namespace Tessaro
