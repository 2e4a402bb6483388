/*
 * Routes a message by name to its registered command or, when there is none, to the views
 * listening for that name. Recipients are copied out under the lock and run after its release, so
 * they may register, remove or send again without deadlock.
 */
#include "core/Controller.h"

#include <algorithm>
#include <optional>

std::unique_ptr<Controller> Controller::m_instance;
std::mutex Controller::m_staticSyncRoot;

Controller::Controller() { InitializeController(); }

Controller& Controller::Instance() {
  std::lock_guard lock(m_staticSyncRoot);
  // The constructor is protected, so std::make_unique could not call it.
  if (!m_instance) m_instance.reset(new Controller());
  return *m_instance;
}

void Controller::ResetForTests() {
  std::lock_guard lock(m_staticSyncRoot);
  m_instance.reset();
}

void Controller::InitializeController() {
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

void Controller::ExecuteCommand(IMessage& note) {
  std::optional<CommandType> command;
  std::vector<ViewEntry> views;
  {
    std::lock_guard lock(m_syncRoot);
    if (auto it = m_commandMap.find(note.Name()); it != m_commandMap.end()) {
      // A command takes the message alone: views listening for the same name are then not called.
      command = it->second;
    } else {
      std::erase_if(m_viewCmdMap, [](const ViewEntry& e) { return !e.alive(); });
      // Entries are copied because a running view may change the map. A view registered during the
      // dispatch waits for the next message.
      for (const auto& entry : m_viewCmdMap)
        if (std::ranges::find(entry.names, note.Name()) != entry.names.end()) views.push_back(entry);
    }
  }
  if (command) {
    // When Create() yields none the message is dropped, with no fallback to the views.
    if (auto instance = command->Create()) instance->Execute(note);
  }
  // A view may destroy a later one; that one is then skipped.
  for (const auto& entry : views)
    if (entry.alive()) entry.view->OnMessage(note);
}

void Controller::RegisterCommand(std::string_view commandName, CommandType commandType) {
  std::lock_guard lock(m_syncRoot);
  m_commandMap.insert_or_assign(std::string(commandName), std::move(commandType));
}

// Call with m_syncRoot held. The result points into a vector, so it holds only until the next
// insertion or removal.
Controller::ViewEntry* Controller::FindView(IView* view) {
  auto it = std::ranges::find_if(m_viewCmdMap, [view](const ViewEntry& e) { return e.view == view; });
  if (it == m_viewCmdMap.end()) return nullptr;
  if (!it->alive()) {  // a destroyed view whose memory now holds a new one
    m_viewCmdMap.erase(it);
    return nullptr;
  }
  return &*it;
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  if (!view) return;
  std::lock_guard lock(m_syncRoot);
  ViewEntry* entry = FindView(view);
  if (!entry) {
    ViewEntry added;
    added.view = view;
    if (auto* object = dynamic_cast<engine::Object*>(view)) {
      added.object = object;
      // Tells a plain view, whose reference is empty from the start, from an engine object whose
      // reference has emptied; without the flag alive() would count plain views as dead.
      added.isEngineObject = true;
    }
    m_viewCmdMap.push_back(std::move(added));
    entry = &m_viewCmdMap.back();
  }
  // Registering "a", "b" and later "b", "c" leaves "a", "b", "c".
  for (const auto& name : commandNames)
    if (std::ranges::find(entry->names, name) == entry->names.end()) entry->names.push_back(name);
}

bool Controller::HasCommand(std::string_view commandName) {
  std::lock_guard lock(m_syncRoot);
  return m_commandMap.contains(commandName);
}

void Controller::RemoveCommand(std::string_view commandName) {
  std::lock_guard lock(m_syncRoot);
  if (auto it = m_commandMap.find(commandName); it != m_commandMap.end()) m_commandMap.erase(it);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) {
  std::lock_guard lock(m_syncRoot);
  // The entry stays even when its last name goes, so HasView() still finds the view and a later
  // registration keeps its place in the order.
  if (ViewEntry* entry = FindView(view))
    for (const auto& name : commandNames) std::erase(entry->names, name);
}

std::vector<std::string> Controller::ViewCommands(IView* view) {
  std::lock_guard lock(m_syncRoot);
  ViewEntry* entry = FindView(view);
  return entry ? entry->names : std::vector<std::string>{};
}

bool Controller::HasView(IView* view) {
  std::lock_guard lock(m_syncRoot);
  return FindView(view) != nullptr;
}
