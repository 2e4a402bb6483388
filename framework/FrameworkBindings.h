#pragma once
// Script bindings of the pools, panels, timers, sound and debug helpers. The
// framework's binding entry runs both after its own classes (they derive from the
// engine's, and the pool members join the game manager's class table).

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
