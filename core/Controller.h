#pragma once
// The process's one controller. Lookups and registrations take its lock; commands
// and views run after the lock is released, on the thread that sent the message.
//
// Views are held weakly: a view that is an engine object and has been destroyed is
// skipped and dropped. A view that is not an engine object is its owner's to remove
// before it goes away.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/IController.h"
#include "platform/engine/core/Object.h"

class Controller : public IController {
 public:
  static Controller& Instance();

  virtual void InitializeController();
  void ExecuteCommand(IMessage& note) override;
  void RegisterCommand(std::string_view commandName, CommandType commandType) override;
  void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) override;
  bool HasCommand(std::string_view commandName) override;
  void RemoveCommand(std::string_view commandName) override;
  void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) override;

  // The names a view listens to, in registration order (empty for an unknown view).
  std::vector<std::string> ViewCommands(IView* view);
  bool HasView(IView* view);

  // Tests only: forgets the controller so the next Instance() starts empty.
  static void ResetForTests();

 protected:
  Controller();

  struct ViewEntry {
    IView* view = nullptr;
    engine::Ref<engine::Object> object;  // set when the view is an engine object
    bool isEngineObject = false;
    std::vector<std::string> names;
    bool alive() const { return !isEngineObject || object.get() != nullptr; }
  };
  ViewEntry* FindView(IView* view);

  std::map<std::string, CommandType, std::less<>> m_commandMap;
  std::vector<ViewEntry> m_viewCmdMap;  // in order of first registration
  std::mutex m_syncRoot;

  static std::unique_ptr<Controller> m_instance;
  static std::mutex m_staticSyncRoot;
};
