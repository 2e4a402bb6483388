#pragma once
// The registry of commands (by message name) and views (by the names they listen to).

#include <string>
#include <string_view>
#include <vector>

#include "core/ICommand.h"
#include "core/IMessage.h"
#include "core/IView.h"

class IController {
 public:
  virtual ~IController() = default;
  virtual void RegisterCommand(std::string_view commandName, CommandType commandType) = 0;
  virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual void ExecuteCommand(IMessage& note) = 0;
  virtual void RemoveCommand(std::string_view commandName) = 0;
  virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& commandNames) = 0;
  virtual bool HasCommand(std::string_view commandName) = 0;
};
