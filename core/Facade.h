#pragma once
// The registry of managers (by name) and of commands (by message name).
//
// Managers are components on the host scene object "GameManager", which the first
// scene must hold; the facade finds it and never creates it. The manager map and
// the host object are used on the main thread only; commands may be sent from any
// thread and run on it.

#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/IController.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

// A manager registered under a name is of another type than the one asked for.
class ManagerCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Facade {
 public:
  virtual ~Facade() = default;
  Facade(const Facade&) = delete;
  Facade& operator=(const Facade&) = delete;

  // The process's facade. The start-up library installs the source that makes it (the
  // one facade that owns the start-up command); without a source this throws.
  using InstanceSource = Facade& (*)();
  static void SetInstanceSource(InstanceSource source);
  static Facade& Instance();

  virtual void InitFramework();
  virtual void RegisterCommand(std::string_view commandName, CommandType commandType);
  virtual void RemoveCommand(std::string_view commandName);
  virtual bool HasCommand(std::string_view commandName);

  void RegisterMultiCommand(const CommandType& commandType, const std::vector<std::string>& commandNames);
  void RemoveMultiCommand(const std::vector<std::string>& commandName);

  // Runs the command (or the views) of that name before it returns, on this thread.
  void SendMessageCommand(std::string_view message, std::any body = {});

  // Stores the object under the name when the name is free; a taken name keeps its object.
  void AddManager(std::string_view typeName, engine::Object* obj);

  // The manager of that name, added to the host object first when absent (it wakes
  // inside this call). Throws when the scene has no host object, and ManagerCastError
  // when the name holds another type. A registered manager that has been destroyed
  // reads as none.
  template <typename T>
  T* AddManager(std::string_view typeName) {
    if (auto it = m_Managers.find(typeName); it != m_Managers.end()) return Cast<T>(typeName, it->second);
    engine::SceneObject* host = AppGameManager();
    if (!host) throw std::runtime_error("AddManager: the scene has no object named \"GameManager\"");
    T* manager = host->AddComponent<T>();
    if (!manager) throw std::runtime_error("AddManager: cannot add " + std::string(typeName) + " to \"GameManager\"");
    m_Managers.emplace(std::string(typeName), engine::Ref<engine::Object>(manager));
    return manager;
  }

  // The manager of that name; none when the name is not registered.
  template <typename T>
  T* GetManager(std::string_view typeName) const {
    auto it = m_Managers.find(typeName);
    return it == m_Managers.end() ? nullptr : Cast<T>(typeName, it->second);
  }

  // Destroys a component manager and forgets the name; nothing for an unknown name.
  void RemoveManager(std::string_view typeName);

  bool HasManager(std::string_view typeName) const { return m_Managers.contains(typeName); }

 protected:
  Facade() = default;

  // The host scene object, looked up again when the cached one is gone.
  static engine::SceneObject* AppGameManager();

  template <typename T>
  static T* Cast(std::string_view typeName, const engine::Ref<engine::Object>& entry) {
    engine::Object* object = entry.get();
    if (!object) return nullptr;
    if (auto* typed = dynamic_cast<T*>(object)) return typed;
    throw ManagerCastError("Manager \"" + std::string(typeName) + "\" is a " + std::string(object->className()) +
                           ", not the type asked for");
  }

  // Tests only.
  static void ResetManagers();

  IController* m_controller = nullptr;
  static engine::Ref<engine::SceneObject> m_GameManager;
  static std::map<std::string, engine::Ref<engine::Object>, std::less<>> m_Managers;
};
