/*
 * Runs the scene: it owns root objects and adopted assets, advances time, calls component hooks
 * and frees what is destroyed. Tick takes one frame through a fixed order, from input and starts
 * over fixed steps and updates to the freeing at its end. Components enter listed_ through Enable
 * and leave it through Unlist, which blanks their slot instead of shifting the list, so a running
 * pass keeps valid indexes. Destroy detaches and marks at once, while FlushDestroyed later runs
 * the owed callbacks and frees the memory.
 */
#include "platform/engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"

namespace engine {

namespace {
Engine* current = nullptr;

// Visits the active part of a tree, parents before children. Children added while
// visiting are visited too; indexes keep the walk valid when the list grows.
template <typename F>
void ForEachActive(SceneObject& object, F&& visit) {
  if (!object.activeSelf() || object.destroyed()) return;
  visit(object);
  for (size_t i = 0; i < object.children().size(); ++i) ForEachActive(*object.children()[i], visit);
}

using detail::ForEachInTree;
}  // namespace

Engine::Engine(ApplicationInfo info)
    : application_(std::move(info)), mainThreadId_(std::this_thread::get_id()) {
  if (current) throw std::logic_error("only one engine may exist at a time");
  current = this;
  auto& folder = application_.persistentDataPath();
  prefs_ = std::make_unique<PlayerPrefs>(folder.empty() ? std::filesystem::path()
                                                        : std::filesystem::path(folder) / "playerprefs.json");
}

Engine::~Engine() {
  // Tear the scene down with its callbacks, as the engine does when the player quits.
  while (!roots_.empty()) {
    Destroy(roots_.back().get());
    // Flushed for each root in turn; a root that a callback creates is met by the loop's next
    // check.
    FlushDestroyed();
  }
  routines_.Clear();
  for (auto& asset : assets_) asset->MarkDestroyed();
  assets_.clear();
  FlushDestroyed();
  prefs_->Save();
  // Cleared last, because the callbacks run above may still call Engine::Get.
  current = nullptr;
}

Engine& Engine::Get() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

Engine* Engine::TryGet() { return current; }

// ---- frame loop -------------------------------------------------------------

void Engine::Tick(float deltaSeconds) {
  // Negative and NaN deltas both become 0, as max returns its first argument unless the second is
  // greater.
  deltaSeconds = std::max(0.0f, deltaSeconds);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = deltaSeconds;
  time_.unscaledTime += deltaSeconds;
  // The cap comes before the scale and touches only the scaled clock: with a maximum of 0.3 and a
  // scale of 0.5, a 1 s hitch adds 1 to unscaledTime but 0.15 to time.
  float scaled = std::min(deltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = scaled;
  time_.time += scaled;
  // A running average in which the newest frame weighs one fifth: after a steady 0.02, a frame of
  // 0.04 gives 0.024. The first frame seeds it, so it does not climb from 0.
  time_.smoothDeltaTime = time_.frameCount == 1 ? scaled : time_.smoothDeltaTime * 0.8f + scaled * 0.2f;

  input_.BeginFrame(time_.frameCount, time_.unscaledTime);
  if (gestures_) gestures_->Process(input_.touches(), deltaSeconds);
  RunHooks(FramePhase::BeginFrame);
  RunStarts();

  fixedAccumulator_ += scaled;
  const double step = time_.fixedDeltaTime;
  // With a step of 0.02 and a scaled delta of 0.05, two steps run and 0.01 stays for the next
  // frame. The small tolerance counts a remainder that rounding left just under a step, and a step
  // of 0 or less skips the loop instead of spinning.
  while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedTimeStep = true;
    // Code that reads deltaTime during a fixed step gets the step's length; the frame's own value
    // is put back below for Update.
    time_.deltaTime = time_.fixedDeltaTime;
    RunPhase(&Component::FixedUpdate, "FixedUpdate");
    physics_.PhysicsStep();
    RunHooks(FramePhase::FixedStep);
    time_.inFixedTimeStep = false;
    time_.deltaTime = scaled;
  }

  RunPhase(&Component::Update, "Update");
  RunHooks(FramePhase::AfterUpdate);
  routines_.Resume();
  RunPhase(&Component::LateUpdate, "LateUpdate");
  mainThread_.Drain();
  RunHooks(FramePhase::EndFrame);
  FlushDestroyed();

  // Compacted here because no pass of this frame is walking the list any more. [A, null, C]
  // becomes [A, C], and C's slot_ must follow from 2 to 1 or Unlist would blank the wrong entry.
  if (listedDirty_) {
    std::erase(listed_, nullptr);
    for (size_t i = 0; i < listed_.size(); ++i) listed_[i]->slot_ = static_cast<int>(i);
    listedDirty_ = false;
  }
}

RunResult Engine::Run(const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  RunResult result;
  const int fps = options.fps > 0 ? options.fps : 30;
  const auto frameLength = std::chrono::duration<double>(1.0 / fps);
  auto last = Clock::now();
  auto next = last + std::chrono::duration_cast<Clock::duration>(frameLength);
  while (!application_.quitRequested()) {
    // A negative limit means no limit, while a limit of 0 ends the run before its first frame.
    if (options.frames >= 0 && result.frames >= options.frames) break;
    if (options.seconds >= 0 && result.seconds + 1e-9 >= options.seconds) break;
    float dt = static_cast<float>(1.0 / fps);
    // Without realtime the loop does not sleep and every frame gets the same 1/fps, so the time
    // steps repeat from run to run. With it, dt is the time measured since the previous wake-up.
    if (options.realtime) {
      std::this_thread::sleep_until(next);
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      next += std::chrono::duration_cast<Clock::duration>(frameLength);
      if (next < now) next = now;  // fell behind: do not race to catch up
    }
    Tick(dt);
    result.frames += 1;
    result.seconds += dt;
  }
  result.quitRequested = application_.quitRequested();
  return result;
}

void Engine::Guard(Component& c, std::string_view hook, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Errorf("Exception in {}.{}: {}", c.className(), hook, e.what());
  } catch (...) {
    // A thrown value not derived from std::exception carries no message to log.
    Log::Errorf("Exception in {}.{}", c.className(), hook);
  }
}

void Engine::RunStarts() {
  // Components enabled by a Start start in the same frame; a bound stops a pair of
  // components that keep enabling each other from hanging the frame.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    // Moved out, so a Start that enables other components can append to pendingStart_ without
    // disturbing the vector being walked.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      // A component disabled by an earlier Start of this batch is passed over; Enable queues it
      // again later because started_ is still false. The started_ test also drops the second entry
      // of one that was switched off and on again within the batch.
      if (!c || c->destroyed() || c->started_ || !c->enableDelivered_) continue;
      c->started_ = true;
      Guard(*c, "Start", [c] { c->Start(); });
    }
  }
}

void Engine::RunPhase(void (Component::*hook)(), std::string_view name) {
  const size_t count = listed_.size();  // components listed during the pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = listed_[i];
    // Unlist leaves null where a component was disabled or destroyed during the pass. One that has
    // not started waits, which keeps Start ahead of its first update.
    if (!c || !c->started_) continue;
    // The guard written out: this loop runs for every listed component several
    // times a frame, and a std::function per call would cost an allocation.
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      Log::Errorf("Exception in {}.{}: {}", c->className(), name, e.what());
    } catch (...) {
      Log::Errorf("Exception in {}.{}", c->className(), name);
    }
  }
}

// A hook added while hooks are running is not called before the next pass of its phase, because
// RunHooks fixes its count at the start.
int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.run = nullptr;  // removed after the pass, so a hook may remove itself
}

void Engine::RunHooks(FramePhase phase) {
  const size_t count = hooks_.size();
  for (size_t i = 0; i < count; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].run) continue;
    auto run = hooks_[i].run;  // a hook may add hooks and move the vector
    try {
      run();
    } catch (const std::exception& e) {
      Log::Errorf("Exception in frame hook: {}", e.what());
    }
  }
  // The indexed walk is over, so entries blanked by RemoveHook can be taken out.
  std::erase_if(hooks_, [](const Hook& h) { return !h.run; });
}

// ---- component bookkeeping ---------------------------------------------------

void Engine::Wake(Component& c) {
  if (c.destroyed()) return;
  if (!c.awoken_) {
    // Set before the call, so that an Awake that leads back here does not run a second time.
    c.awoken_ = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  }
  // Tested after Awake, which may itself have disabled or destroyed the component or deactivated
  // its object.
  if (!c.destroyed() && c.enabled_ && c.owner_ && c.owner_->activeInHierarchy()) Enable(c);
}

void Engine::Enable(Component& c) {
  if (c.enableDelivered_ || c.destroyed()) return;
  // Set before OnEnable so that a nested Enable returns at once. Listing also comes before the
  // call: an OnEnable that disables its own component then finds a slot to blank and a pending
  // start to cancel.
  c.enableDelivered_ = true;
  // A transform has no per-frame work: it is not listed, so idle nodes cost nothing
  // per frame.
  if (!dynamic_cast<Transform*>(&c)) {
    c.slot_ = static_cast<int>(listed_.size());
    listed_.push_back(&c);
    // Start is owed once in a component's life; one that has started goes straight back to its
    // per-frame calls.
    if (!c.started_) pendingStart_.push_back(&c);
  }
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::Disable(Component& c) {
  if (!c.enableDelivered_) return;
  // Cleared before the hook, so an OnDisable that leads back here does not repeat itself.
  c.enableDelivered_ = false;
  Unlist(c);
  Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::Unlist(Component& c) {
  // A transform was not given a slot, so it passes through with -1.
  if (c.slot_ >= 0) {
    listed_[static_cast<size_t>(c.slot_)] = nullptr;
    c.slot_ = -1;
    listedDirty_ = true;
  }
  // A start still owed is cancelled; Enable queues it again if the component comes back.
  std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::ActivateTree(SceneObject& object) {
  ForEachActive(object, [this](SceneObject& o) {
    // Walked by index, because a hook may add components and move the vector. Meeting one that is
    // already awake and enabled does no harm, as Wake and Enable check their flags.
    for (size_t i = 0; i < o.components_.size(); ++i) Wake(*o.components_[i]);
  });
}

// The walk turns back at an object whose activeSelf is false, so this must run while the object's
// own flag is still set; after that it would reach nothing.
void Engine::DeactivateTree(SceneObject& object) {
  ForEachActive(object, [this](SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      Disable(c);
      // Disable alone leaves routines alone, so a component that is merely switched off keeps its
      // routines, while one whose object is deactivated loses them.
      routines_.StopOwnedBy(&c);
    }
  });
}

// ---- scene -------------------------------------------------------------------

SceneObject* Engine::CreateSceneObject(std::string name, SceneObject* parent) {
  return AddToScene(SceneObject::CreateDetached(std::move(name)), parent);
}

// Takes ownership in every case: when the parent is refused, the object is freed with the argument
// on return.
SceneObject* Engine::AddToScene(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  if (!object) return nullptr;
  if (parent && (!parent->inScene() || parent->destroyed())) {
    Log::Error("AddToScene: the parent is not in the scene");
    return nullptr;
  }
  SceneObject* raw = object.get();
  if (parent)
    parent->AdoptChild(std::move(object), parent->children_.size());
  else
    roots_.push_back(std::move(object));
  // The object hangs in the tree before it is marked as in the scene, and it is woken last, so
  // Awake sees the final parent.
  raw->SetInScene(*this);
  if (raw->activeInHierarchy()) ActivateTree(*raw);
  return raw;
}

namespace {
// Copies a subtree as a detached object, carrying name, tag, layer, activity and local transform
// over one by one and leaving the other components to their own Clone. The copies wake only when
// AddToScene brings the tree in.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& original) {
  auto copy = SceneObject::CreateDetached(original.name());
  copy->setTag(original.tag());
  copy->setLayer(original.layer());
  if (!original.activeSelf()) copy->SetActive(false);
  auto* t = copy->transform();
  t->setLocalPosition(original.transform()->localPosition());
  t->setLocalRotation(original.transform()->localRotation());
  t->setLocalScale(original.transform()->localScale());
  for (auto& c : original.components()) {
    // The new object has its own transform, whose local values were copied above.
    if (dynamic_cast<const Transform*>(c.get())) continue;
    // Clone may give null, as for an unregistered class; the object is then copied without that
    // component.
    if (auto cloned = c->Clone()) copy->AddComponent(std::move(cloned));
  }
  for (auto& child : original.children()) copy->AddChild(CloneTree(*child));
  return copy;
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  auto copy = CloneTree(original);
  copy->setName(original.name() + "(Clone)");
  return AddToScene(std::move(copy), parent);
}

SceneObject* Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 SceneObject* parent) {
  auto copy = CloneTree(original);
  copy->setName(original.name() + "(Clone)");
  SceneObject* raw = copy.get();
  // Placed before it enters the scene, so its components wake where it stands.
  if (parent && parent->inScene()) {
    // Position and rotation are world values and are turned into the parent's space: under an
    // unrotated, unscaled parent at (10, 0, 0), position (12, 0, 0) becomes (2, 0, 0).
    Transform* p = parent->transform();
    raw->transform()->setLocalPosition(p->InverseTransformPoint(position));
    raw->transform()->setLocalRotation(p->rotation().inverse() * rotation);
  } else {
    raw->transform()->setLocalPosition(position);
    raw->transform()->setLocalRotation(rotation);
  }
  return AddToScene(std::move(copy), parent);
}

// Made on first request; until then Tick skips gesture processing altogether.
GestureDispatcher& Engine::gestures() {
  if (!gestures_) gestures_ = std::make_unique<GestureDispatcher>();
  return *gestures_;
}

void Engine::Reparent(SceneObject& object, SceneObject* newParent) {
  // Read before the move, since the answer depends on the ancestors as well as on the object.
  bool before = object.activeInHierarchy();
  std::unique_ptr<SceneObject> owned;
  if (object.parent_) {
    // The local pointer owns the object between its two parents, which keeps the subtree alive
    // during the move.
    owned = object.parent_->ReleaseChild(&object);
  } else if (object.inScene()) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
    if (it != roots_.end()) {
      owned = std::move(*it);
      roots_.erase(it);
    }
  }
  if (!owned) {
    Log::Error("SetParent: a detached root is owned by its creator and cannot be moved");
    return;
  }
  if (newParent)
    newParent->AdoptChild(std::move(owned), newParent->children_.size());
  else
    roots_.push_back(std::move(owned));
  bool after = object.activeInHierarchy();
  // Hooks follow a change of activity, not the move: going from one active parent to another
  // raises none.
  if (before == after) return;
  if (after) {
    ActivateTree(object);
  } else {
    // The object was active before, so its own flag is still set and the walk reaches its active
    // part even though an ancestor is now inactive.
    ForEachActive(object, [this](SceneObject& o) {
      for (auto& c : o.components_) {
        Disable(*c);
        routines_.StopOwnedBy(c.get());
      }
    });
  }
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object || object->destroyed()) return;
  // The flag goes on the root because LoadScene looks at roots only, so naming a child keeps its
  // whole tree.
  object->root()->keepAcrossLoads_ = true;
}

void Engine::LoadScene(const std::function<void(Engine&)>& build) {
  // Collected first, because Destroy erases from roots_ and would upset a loop over it. The old
  // roots are out of the scene before build runs, so build cannot find them, though their
  // callbacks wait for the flush.
  std::vector<SceneObject*> doomed;
  for (auto& root : roots_)
    if (!root->keepAcrossLoads_) doomed.push_back(root.get());
  for (auto* root : doomed) Destroy(root);
  if (build) build(*this);
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
  bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  std::vector<std::string_view> parts;
  // "/Canvas/Menu" has lost its leading slash by now and splits into "Canvas" and "Menu"; a name
  // without a slash gives one part, so parts is not empty.
  for (size_t start = 0;;) {
    auto slash = nameOrPath.find('/', start);
    parts.push_back(nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (rooted) {
    // Only the named branch is walked, so a root lookup costs the number of roots.
    auto descend = [&](auto& self, SceneObject& at, size_t depth) -> SceneObject* {
      // Testing activeSelf at each level down from a root amounts to testing activeInHierarchy.
      if (!at.activeSelf() || at.name() != parts[depth]) return nullptr;
      if (depth + 1 == parts.size()) return &at;
      for (auto& child : at.children())
        if (auto* hit = self(self, *child, depth + 1)) return hit;
      return nullptr;
    };
    for (auto& root : roots_)
      if (auto* hit = descend(descend, *root, 0)) return hit;
    return nullptr;
  }
  // Compares from the last part upward through the parents, so "Menu/Close" finds a Close at any
  // depth whose parent is Menu.
  auto matches = [&](SceneObject& o) {
    const SceneObject* at = &o;
    for (size_t i = parts.size(); i-- > 0;) {
      if (!at || at->name() != parts[i]) return false;
      if (i > 0) at = at->parent();
    }
    return !rooted || at->parent() == nullptr;
  };
  SceneObject* found = nullptr;
  Walk([&](SceneObject& o) {
    // The first match in walk order wins; the walk runs on, but later matches are ignored.
    if (!found && o.activeInHierarchy() && matches(o)) found = &o;
  });
  return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  Walk([&](SceneObject& o) {
    if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  Walk([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) found.push_back(&o);
  });
  return found;
}

// ---- destruction ----------------------------------------------------------------

void Engine::MarkTreeDestroyed(SceneObject& object) {
  ForEachInTree(object, [this](SceneObject& o) {
    for (auto& c : o.components_) {
      // Takes effect at once, so the rest of a running pass already skips the tree's components.
      Unlist(*c);
      routines_.StopOwnedBy(c.get());
      c->MarkDestroyed();
    }
    o.MarkDestroyed();
  });
}

// Marks the object, takes it from its owner and stores it with the callbacks it is owed. The mark
// makes a second call return at once, so callbacks are not queued twice. enableDelivered_ is
// cleared before the entry is stored, which keeps a later Disable from delivering OnDisable a
// second time.
void Engine::Destroy(Object* object) {
  if (!object || object->destroyed()) return;
  Destroyed entry;

  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    ForEachInTree(*so, [&](SceneObject& o) {
      for (auto& c : o.components_) {
        // OnDisable is owed only after a delivered OnEnable and OnDestroy only after Awake, so a
        // component that never woke gets neither.
        if (c->enableDelivered_) entry.disable.push_back(c.get());
        if (c->awoken_) entry.destroy.push_back(c.get());
      }
    });
    MarkTreeDestroyed(*so);
    if (so->parent_) {
      entry.object = so->parent_->ReleaseChild(so);
    } else {
      auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == so; });
      if (it != roots_.end()) {
        entry.object = std::move(*it);
        roots_.erase(it);
      } else if (auto owned = std::find_if(assets_.begin(), assets_.end(), [&](auto& p) { return p.get() == so; });
                 owned != assets_.end()) {
        // A template the engine adopted (from an unloaded bundle) is freed like any asset.
        entry.object = std::move(*owned);
        assets_.erase(owned);
      }
      // Any other detached root stays with its creator; it is only marked.
    }
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying the transform of an object is not allowed; destroy the object instead");
      return;
    }
    if (c->enableDelivered_) entry.disable.push_back(c);
    if (c->awoken_) entry.destroy.push_back(c);
    Unlist(*c);
    routines_.StopOwnedBy(c);
    c->MarkDestroyed();
    if (auto* owner = c->owner_) {
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        entry.object = std::move(*it);
        list.erase(it);
      }
    }
  } else {
    object->MarkDestroyed();
    auto it = std::find_if(assets_.begin(), assets_.end(), [&](auto& p) { return p.get() == object; });
    if (it != assets_.end()) {
      entry.object = std::move(*it);
      assets_.erase(it);
    }
  }
  // Callbacks are due even when the memory belongs to someone else.
  for (auto* c : entry.disable) c->enableDelivered_ = false;
  // Nothing follows this push, so DestroyImmediate can take its own entry back from the end.
  graveyard_.push_back(std::move(entry));
}

// Lets Destroy do the detaching, then runs the callbacks here instead of at the end of the frame.
// What the entry owns is freed when it goes out of scope, so the caller must not use the pointer
// afterwards.
void Engine::DestroyImmediate(Object* object) {
  if (!object || object->destroyed()) return;
  size_t before = graveyard_.size();
  Destroy(object);
  // Destroy refuses a transform and adds nothing; the last entry would then belong to something
  // else.
  if (graveyard_.size() == before) return;
  Destroyed entry = std::move(graveyard_.back());
  graveyard_.pop_back();
  for (auto* c : entry.disable) Guard(*c, "OnDisable", [c] { c->OnDisable(); });
  for (auto* c : entry.destroy) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
}

void Engine::FlushDestroyed() {
  // Callbacks may destroy more; everything destroyed in a pass is freed only after
  // every callback of that pass ran, so callbacks never see freed memory.
  while (!graveyard_.empty()) {
    auto batch = std::move(graveyard_);
    graveyard_.clear();
    // All OnDisable calls of the batch come before its first OnDestroy. Whatever a callback
    // destroys lands in the emptied graveyard_ and is handled in the next round.
    for (auto& entry : batch)
      for (auto* c : entry.disable) Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    for (auto& entry : batch)
      for (auto* c : entry.destroy) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
}

// ---- application events ----------------------------------------------------------

void Engine::Broadcast(const std::function<void(Component&)>& call, std::string_view hook) {
  // Gathered before any call, since a callback may change the tree. A target that is gone by its
  // turn gives null and is skipped, while one that was only disabled in the meantime still gets
  // the call.
  std::vector<Ref<Component>> targets;
  Walk([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components_)
      if (c->enableDelivered_) targets.emplace_back(c.get());
  });
  for (auto& t : targets)
    if (auto* c = t.get()) Guard(*c, hook, [&] { call(*c); });
}

void Engine::SendApplicationFocus(bool hasFocus) {
  Broadcast([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); }, "OnApplicationFocus");
}

void Engine::SendApplicationPause(bool paused) {
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); }, "OnApplicationPause");
}

void Engine::SendApplicationQuit() {
  Broadcast([](Component& c) { c.OnApplicationQuit(); }, "OnApplicationQuit");
  // Saved after the callbacks, so that preferences they set are written too.
  prefs_->Save();
}

// Reaches active objects only, because Find passes over inactive ones; an inactive target is
// reported as not found.
bool Engine::SendMessageTo(std::string_view objectName, std::string_view operation, std::string_view argument) {
  SceneObject* target = Find(objectName);
  if (!target) {
    Log::Warningf("SendMessage: object {} not found!", objectName);
    return false;
  }
  if (!target->SendMessage(operation, argument)) {
    Log::Warningf("SendMessage {} has no receiver!", operation);
    return false;
  }
  return true;
}

}  // namespace engine
