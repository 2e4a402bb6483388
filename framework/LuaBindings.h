#pragma once
// The framework's script-facing API: build constants and channels, the Lua and game
// managers, the Lua helpers, the script-bound behaviours and Util.CallMethod; the
// static utilities of Tessaro.Util; the worker queue; the pools, panels, timers, sound
// and debug helpers.

namespace lua {
class State;
}

namespace Tessaro {

void BindFramework(lua::State& state);
void BindUtilities(lua::State& state);
void BindThreads(lua::State& state);
// Binds: Tessaro.ObjectPoolManager, Tessaro.SceneObjectPool, Tessaro.TimerManager,
// Tessaro.TimerInfo, Tessaro.PanelManager, Tessaro.SoundManager, the pool members of
// Tessaro.GameManager, engine.AudioClip, engine.AudioSource. BindFramework runs it
// after its own classes (they derive from the engine's, and the pool members join the
// game manager's class table).
void BindPoolsPanelsTimersSound(lua::State& state);
// Binds: GlobalData, GlobalFunc, ROLE_STATE, Tessaro.TestObjectClass.
void BindDebugHelpers(lua::State& state);
// Adds them to the binding list as "framework", "framework.util" and
// "framework.threads" (after the engine's entry).
void RegisterFrameworkLuaBindings();

}  // namespace Tessaro
