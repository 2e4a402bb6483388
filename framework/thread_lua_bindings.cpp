// The worker queue for the scripts: Tessaro.ThreadManager.AddEvent with its request
// (ThreadEvent) and notice (NotiData).
//
//   local ev = ThreadEvent.New()
//   ev.Key = "UpdateDownload"
//   ev.evParams:Add(url)
//   ev.evParams:Add(file)
//   threads:AddEvent(ev, function(notice) print(notice.evName, notice.evParam) end)

#include <fmt/format.h>

#include <any>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/LuaBindings.h"
#include "framework/ScriptContainers.h"
#include "framework/ThreadEvent.h"
#include "framework/ThreadManager.h"
#include "platform/lua/Class.h"

namespace Tessaro {
namespace {

// A request as the scripts build it; its parameters are a host list they add to.
struct ScriptThreadEvent {
  std::string Key;
  std::shared_ptr<ValueList> evParams = std::make_shared<ValueList>();
};

// The worker reads requests on its own thread: only plain values cross.
std::any PlainValue(const lua::Value& value, int index) {
  switch (value.kind()) {
    case lua::Value::Kind::Nil:
      return {};
    case lua::Value::Kind::String:
      return value.AsString();
    case lua::Value::Kind::Boolean:
      return std::string(value.AsBool() ? "true" : "false");
    case lua::Value::Kind::Number: {
      double n = value.AsNumber();
      if (std::trunc(n) == n && std::abs(n) < 9007199254740992.0) return static_cast<int64_t>(n);
      return n;
    }
    default:
      throw std::invalid_argument(
          fmt::format("ThreadEvent parameter {} is a {}: only strings, numbers and booleans go to the worker", index,
                      value.typeName()));
  }
}

ThreadEvent ToRequest(const ScriptThreadEvent& ev) {
  ThreadEvent request;
  request.Key = ev.Key;
  int index = 0;
  if (ev.evParams)
    for (const auto& value : ev.evParams->items()) request.evParams.push_back(PlainValue(value, index++));
  return request;
}

// A notice's parameter as the scripts see it: text, a number, or nil.
lua::Value NoticeParam(const std::any& param) {
  if (!param.has_value()) return {};
  if (auto* s = std::any_cast<std::string>(&param)) return *s;
  if (auto* n = std::any_cast<int64_t>(&param)) return *n;
  if (auto* n = std::any_cast<int>(&param)) return *n;
  if (auto* n = std::any_cast<double>(&param)) return *n;
  return {};
}

}  // namespace

void BindThreads(lua::State& state) {
  lua::Class<ScriptThreadEvent>(state, "ThreadEvent")
      .Constructor<>()
      .Field("Key", &ScriptThreadEvent::Key)
      .Property("evParams", [](const ScriptThreadEvent& ev) { return ev.evParams; },
                [](ScriptThreadEvent& ev, std::shared_ptr<ValueList> params) {
                  ev.evParams = params ? std::move(params) : std::make_shared<ValueList>();
                });
  lua::Class<NotiData>(state, "NotiData")
      .Property("evName", [](const NotiData& n) { return n.evName; })
      .Property("evParam", [](const NotiData& n) { return NoticeParam(n.evParam); });
  using T = ThreadManager;
  lua::Class<T, engine::Component>(state, "Tessaro.ThreadManager")
      .Method("AddEvent", [](T& threads, const ScriptThreadEvent& ev, std::optional<T::NoticeCallback> func) {
        threads.AddEvent(ToRequest(ev), func ? std::move(*func) : T::NoticeCallback());
      });
}

}  // namespace Tessaro
