/*
 * Passes command calls on to the controller and keeps the managers in a map shared by all facades.
 * InitFramework() must run before any command is registered, removed, looked up or sent, because
 * those calls use m_controller without a check.
 */
#include "core/Facade.h"

#include "core/Controller.h"
#include "core/Message.h"
#include "platform/engine/core/Engine.h"

engine::Ref<engine::SceneObject> Facade::m_GameManager;
// The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, engine::Ref<engine::Object>, std::less<>> Facade::m_Managers;

namespace {
Facade::InstanceSource instanceSource = nullptr;
}  // namespace

void Facade::SetInstanceSource(InstanceSource source) { instanceSource = source; }

Facade& Facade::Instance() {
  if (!instanceSource) throw std::logic_error("Facade: no facade installed (the start-up library is not linked)");
  return instanceSource();
}

void Facade::InitFramework() {
  if (!m_controller) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(std::string_view commandName, CommandType commandType) {
  m_controller->RegisterCommand(commandName, std::move(commandType));
}

void Facade::RemoveCommand(std::string_view commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(std::string_view commandName) { return m_controller->HasCommand(commandName); }

void Facade::RegisterMultiCommand(const CommandType& commandType, const std::vector<std::string>& commandNames) {
  for (const auto& name : commandNames) RegisterCommand(name, commandType);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& commandName) {
  for (const auto& name : commandName) RemoveCommand(name);
}

void Facade::SendMessageCommand(std::string_view message, std::any body) {
  // The message lives on this stack frame, so a recipient that needs it after returning must keep
  // its own copy.
  Message note{std::string(message), std::move(body)};
  m_controller->ExecuteCommand(note);
}

void Facade::AddManager(std::string_view typeName, engine::Object* obj) {
  if (!m_Managers.contains(typeName)) m_Managers.emplace(std::string(typeName), engine::Ref<engine::Object>(obj));
}

void Facade::RemoveManager(std::string_view typeName) {
  auto it = m_Managers.find(typeName);
  if (it == m_Managers.end()) return;
  // Only components are destroyed; an object of another kind is just forgotten. For a manager that
  // is already gone the cast gives null, and the name is still freed for a new one.
  if (auto* component = dynamic_cast<engine::Component*>(it->second.get())) engine::Engine::Get().Destroy(component);
  m_Managers.erase(it);
}

engine::SceneObject* Facade::AppGameManager() {
  if (!m_GameManager) m_GameManager = engine::Engine::Get().Find("GameManager");
  return m_GameManager.get();
}

void Facade::ResetManagers() {
  m_Managers.clear();
  m_GameManager.reset();
}
