/*
 * Builds the what() text of the binding layer's exceptions and stores the details their accessors
 * return.
 */
#include "platform/lua/Error.h"

#include <fmt/format.h>

namespace lua {

StateClosed::StateClosed() : Error("the Lua state is closed") {}

ScriptNotFound::ScriptNotFound(std::string name)
    : Error(fmt::format("cannot find script '{}'", name)), name_(std::move(name)) {}

// The base is initialised first and copies the message, so moving it into the member afterwards
// loses nothing.
ScriptError::ScriptError(std::string message, std::string traceback)
    : Error(message), message_(std::move(message)), traceback_(std::move(traceback)) {}

}  // namespace lua
