#pragma once
// Commands: a class bound to a message name; every message of that name runs a
// fresh instance of it.

#include <functional>
#include <memory>
#include <type_traits>

#include "core/IMessage.h"

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(IMessage& message) = 0;
};

// The class registered for a message name: makes one new instance per message.
class CommandType {
 public:
  // A class that is no command can be registered too; its instance is made and
  // dropped and nothing runs.
  template <typename T>
  static CommandType Of() {
    static_assert(std::is_default_constructible_v<T>, "a command class needs a parameterless constructor");
    if constexpr (std::is_base_of_v<ICommand, T>) {
      return CommandType([] { return std::unique_ptr<ICommand>(std::make_unique<T>()); });
    } else {
      return CommandType([] {
        [[maybe_unused]] T instance;
        return std::unique_ptr<ICommand>();
      });
    }
  }

  // A fresh instance; empty for a class that is no command.
  std::unique_ptr<ICommand> Create() const { return factory_(); }

 private:
  explicit CommandType(std::function<std::unique_ptr<ICommand>()> factory) : factory_(std::move(factory)) {}
  std::function<std::unique_ptr<ICommand>()> factory_;
};
