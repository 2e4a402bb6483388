#pragma once
// Exceptions of the Lua binding layer. Every failure that reaches host code is one
// of these; inside bound functions they (and any std::exception) become script
// errors at the calling line.

#include <stdexcept>
#include <string>

namespace lua {

// Base of every binding-layer exception.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The state was closed (or the reference was made in a state that is gone). Calls
// through references, tables and the state raise it; releases never do.
class StateClosed : public Error {
 public:
  StateClosed();
};

// A Lua value is not of the kind the host asked for (a result, a field, a global).
class TypeError : public Error {
 public:
  using Error::Error;
};

// The script loader has no script of that name.
class ScriptNotFound : public Error {
 public:
  explicit ScriptNotFound(std::string name);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A script failed: its error text (what()) and the traceback where it was raised.
class ScriptError : public Error {
 public:
  ScriptError(std::string message, std::string traceback);
  const std::string& message() const { return message_; }
  const std::string& traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

}  // namespace lua
