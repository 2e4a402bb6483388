#pragma once
// The headless engine: owns the scene, the clocks, the routines and the frame loop.
//
// Tick(dt) runs one frame in this order: input and gestures; pending Starts; fixed
// steps (0.02 s by default: FixedUpdate, the physics step with its contact callbacks,
// then the fixed-step hooks); Update; routines; LateUpdate; the main-thread
// queue; deferred destroys (OnDisable, OnDestroy, then the memory).
//
// One engine exists at a time; Engine::Get() reaches it from anywhere on the main
// thread. Tests make a fresh one per test.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/core/Application.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/core/MainThreadQueue.h"
#include "platform/engine/core/PlayerPrefs.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace engine {

namespace detail {
template <typename F>
void ForEachInTree(SceneObject& object, F&& visit) {
  visit(object);
  for (size_t i = 0; i < object.children().size(); ++i) ForEachInTree(*object.children()[i], visit);
}
}  // namespace detail

enum class FramePhase {
  BeginFrame,  // before Starts: input, web requests
  FixedStep,   // after each FixedUpdate pass: physics
  AfterUpdate, // after Update, before routines: tweens, UI timers
  EndFrame,    // after the main-thread queue, before destroys
};

struct RunOptions {
  int64_t frames = -1;     // stop after this many frames (-1: no limit)
  double seconds = -1;     // stop after this much game time (-1: no limit)
  int fps = 30;            // frame rate of the run
  bool realtime = false;   // sleep to hold the frame rate and measure real deltas
};

struct RunResult {
  int64_t frames = 0;
  double seconds = 0;
  bool quitRequested = false;
};

class Engine {
 public:
  explicit Engine(ApplicationInfo info = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  // Frames.
  void Tick(float deltaSeconds);
  RunResult Run(const RunOptions& options);

  Time& time() { return time_; }
  Application& application() { return application_; }
  Input& input() { return input_; }
  PhysicsWorld& physics() { return physics_; }
  // The shared gesture dispatcher, created on first use.
  GestureDispatcher& gestures();
  GestureDispatcher* gesturesIfAny() const { return gestures_.get(); }
  PlayerPrefs& prefs() { return *prefs_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThreadId_; }

  int AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(int id);

  // Scene.
  SceneObject* CreateSceneObject(std::string name, SceneObject* parent = nullptr);
  // Puts a detached object (and its tree) into the scene; its components wake now
  // when it is active.
  SceneObject* AddToScene(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);
  // Clones a template or a live object into the scene.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // The clone placed at a world position and rotation.
  SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  void DontDestroyOnLoad(SceneObject* object);
  // Replaces the scene: every root not kept across loads is destroyed, then the
  // builder fills the new scene.
  void LoadScene(const std::function<void(Engine&)>& build);

  // Active objects only, like the engine: by name, or by path ("a/b", "/root/a").
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <typename T>
  T* FindComponent() const {
    T* found = nullptr;
    Walk([&](SceneObject& o) {
      if (!found && o.activeInHierarchy()) found = o.GetComponent<T>();
    });
    return found;
  }

  // Objects that are not part of the scene tree (assets) are owned here until they
  // are destroyed.
  template <typename T>
  T* Adopt(std::unique_ptr<T> object) {
    T* raw = object.get();
    assets_.push_back(std::move(object));
    return raw;
  }

  // Handles read empty at once; callbacks and freeing happen at the end of the frame.
  void Destroy(Object* object);
  // Destroys now, callbacks included (tests, shutdown).
  void DestroyImmediate(Object* object);

  // Application events, sent to every active component.
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // Delivers an operation by name to the named scene object (the engine's
  // message-by-name call used by native plug-ins).
  bool SendMessageTo(std::string_view objectName, std::string_view operation, std::string_view argument);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  // Moves an object under another parent (none: a root of its tree) and runs the
  // activation callbacks its move causes.
  void Reparent(SceneObject& object, SceneObject* newParent);
  void ActivateTree(SceneObject& object);
  void DeactivateTree(SceneObject& object);

  // Component bookkeeping, called by SceneObject and Component.
  void Wake(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void Unlist(Component& c);
  template <typename F>
  void Walk(F&& visit) const {
    for (size_t i = 0; i < roots_.size(); ++i) detail::ForEachInTree(*roots_[i], visit);
  }
  static void Guard(Component& c, std::string_view hook, const std::function<void()>& call);

  void RunStarts();
  void RunPhase(void (Component::*hook)(), std::string_view name);
  void RunHooks(FramePhase phase);
  void FlushDestroyed();
  void MarkTreeDestroyed(SceneObject& object);
  void Broadcast(const std::function<void(Component&)>& call, std::string_view hook);

  Time time_;
  Application application_;
  Input input_;
  PhysicsWorld physics_;
  std::unique_ptr<GestureDispatcher> gestures_;
  std::unique_ptr<PlayerPrefs> prefs_;
  Random random_;
  RoutineScheduler routines_;
  MainThreadQueue mainThread_;
  std::thread::id mainThreadId_;
  double fixedAccumulator_ = 0;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<Object>> assets_;
  std::vector<Component*> listed_;   // enabled components in active objects, add order
  std::vector<Component*> pendingStart_;
  bool listedDirty_ = false;

  struct Destroyed {
    std::unique_ptr<Object> object;        // owning, freed after the callbacks
    std::vector<Component*> disable;       // components that get OnDisable
    std::vector<Component*> destroy;       // components that get OnDestroy
  };
  std::vector<Destroyed> graveyard_;

  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> run;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
};

// Shortcuts for the common calls.
inline void Destroy(Object* object) { Engine::Get().Destroy(object); }

}  // namespace engine
