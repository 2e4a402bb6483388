// Tessaro.Util for the scripts: files and md5, value conversions, time and random
// numbers, the host lists and maps, the scene hierarchy, platform facts and logging,
// the two text-asset loaders and the tween shortcuts.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/LuaBindings.h"
#include "framework/ScriptContainers.h"
#include "framework/Util.h"
#include "framework/UtilFiles.h"
#include "framework/UtilHierarchy.h"
#include "framework/UtilPlatform.h"
#include "framework/UtilScriptData.h"
#include "framework/UtilTweens.h"
#include "framework/UtilValues.h"
#include "platform/engine/Tween.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"

namespace Tessaro {
namespace {

// Gives a default-constructed callback when the script passed none. For the tweens that is the
// same value as the {} default of DOMove and DOScale, which detail::UpdateStep turns into no
// update step.
template <typename F>
auto OrNone(std::optional<F> f) {
  return f ? std::move(*f) : F();
}

void BindFiles(lua::Class<void>& util) {
  // DataPath is registered as a property and the rest as functions. The quoted names are what
  // scripts use, so changing one here breaks the scripts that use it, even if the C++ name stays.
  util.StaticProperty("DataPath", &Util::DataPath)
      .Static("FileExists", &Util::FileExists)
      .Static("DirExists", &Util::DirExists)
      .Static("FileDelete", &Util::FileDelete)
      .Static("DelDir", &Util::DelDir)
      .Static("MakePathExist", &Util::MakePathExist)
      .Static("CopyDir", &Util::CopyDir)
      .Static("GetRelativePath", &Util::GetRelativePath)
      .Static("GetFileText", &Util::GetFileText)
      .Static("GetFileLength", &Util::GetFileLength)
      .Static("GetFileContent", &Util::GetFileContent)
      .Static("PrintLogToFile", &Util::PrintLogToFile)
      .Static("md5", &Util::md5)
      .Static("md5file", &Util::md5file);
}

// The two Random entries are lambdas because the C++ name is overloaded and a plain &Util::Random
// would not say which is meant. GetFieldChecker is the one entry that reads its arguments from the
// Lua stack itself.
void BindValues(lua::Class<void>& util) {
  // No value gives 0, like nil.
  util.Static("Int", [](std::optional<lua::Value> value) { return Util::Int(value.value_or(lua::Value())); })
      .Static("Long", [](std::optional<lua::Value> value) { return Util::Long(value.value_or(lua::Value())); })
      .Static("Float", [](std::optional<lua::Value> value) { return Util::Float(value.value_or(lua::Value())); })
      // Integral numbers pick the integer form: Random(1, 2) is always 1.
      .Static("Random", [](int min, int max) { return Util::Random(min, max); })
      .Static("Random", [](float min, float max) { return Util::Random(min, max); })
      .Static("Uid", &Util::Uid)
      .Static("GetTime", &Util::GetTime)
      .Static("ListString", &Util::ListString)
      .Static("ListStringToList", &Util::ListStringToList)
      .Static("NewStringDict", &Util::NewStringDict)
      .Static("NewIntDict", &Util::NewIntDict)
      .Static("GetObjectFromDict", &Util::GetObjectFromDict)
      .Static("GetListFromDict", &Util::GetListFromDict)
      .Static("GetFieldChecker", &Util::GetFieldChecker);
}

void BindHierarchy(lua::Class<void>& util) {
  using engine::SceneObject;
  using engine::Transform;
  // Child and Peer are registered twice under one script name, for a scene object and for a
  // transform. The parameter types of the lambdas tell the two forms apart, so they must stay
  // explicit.
  util.Static("Child", [](SceneObject* go, std::string_view path) { return Util::Child(go, path); })
      .Static("Child", [](Transform* go, std::string_view path) { return Util::Child(go, path); })
      .Static("Peer", [](SceneObject* go, std::string_view path) { return Util::Peer(go, path); })
      .Static("Peer", [](Transform* go, std::string_view path) { return Util::Peer(go, path); })
      .Static("ClearChild", &Util::ClearChild);
}

void BindPlatform(lua::Class<void>& util) {
  // The two network facts are properties, while PlatformID and SystemFontName are functions;
  // moving an entry from one form to the other changes how scripts have to write it.
  util.StaticProperty("NetAvailable", &Util::NetAvailable)
      .StaticProperty("IsWifi", &Util::IsWifi)
      .Static("PlatformID", &Util::PlatformID)
      .Static("SystemFontName", &Util::SystemFontName)
      .Static("Log", &Util::Log)
      .Static("LogWarning", &Util::LogWarning)
      .Static("LogError", &Util::LogError)
      .Static("ConvertToUtf8Str", &Util::ConvertToUtf8Str)
      .Static("CheckEnvironment", &Util::CheckEnvironment)
      .Static("CheckRuntimeFile", &Util::CheckRuntimeFile)
      .Static("ClearMemory", &Util::ClearMemory);
}

void BindScriptData(lua::Class<void>& util) {
  // The callback is optional in both loaders, and OrNone fills the gap with an empty one. The
  // callback types differ: GetLanguage's takes no argument, GetjsonFile's takes a string.
  util.Static("GetLanguage",
              [](std::string_view uri, std::optional<lua::ScriptCallback<>> func) {
                Util::GetLanguage(uri, OrNone(std::move(func)));
              })
      .Static("GetjsonFile", [](std::string_view uri, std::optional<lua::ScriptCallback<std::string>> func) {
        Util::GetjsonFile(uri, OrNone(std::move(func)));
      });
}

// Takes the state besides the class because it also registers engine.Tween, the type its functions
// return. No members are added to that class.
void BindTweens(lua::State& state, lua::Class<void>& util) {
  // The tweens come back as handles; the scripts only hold them.
  lua::Class<engine::Tween>(state, "engine.Tween");
  using engine::Transform;
  using Update = std::optional<Util::TweenUpdate>;
  // Default arguments are not part of a function's type, so binding &Util::DOMove directly would
  // lose the default for update. The lambda restores it with an optional last parameter; DOScale
  // needs the same, while the tweens without a callback are bound directly.
  util.Static("DOMove",
              [](Transform* t, float x, float y, float z, float duration, Update update) {
                return Util::DOMove(t, x, y, z, duration, OrNone(std::move(update)));
              })
      .Static("DOShakePosition", &Util::DOShakePosition)
      .Static("DORotate", &Util::DORotate)
      .Static("DOBlendableMoveBy", &Util::DOBlendableMoveBy)
      .Static("DOBlendableRotateBy", &Util::DOBlendableRotateBy)
      .Static("DOScale",
              [](Transform* t, float x, float y, float z, float duration, Update update) {
                return Util::DOScale(t, x, y, z, duration, OrNone(std::move(update)));
              })
      .Static("DOKill", &Util::DOKill)
      .Static("DOComplete", &Util::DOComplete);
}

// The host lists and maps the members above hand out (see ScriptContainers.h).
template <typename L>
void BindList(lua::State& state, std::string_view name) {
  using T = std::decay_t<decltype(std::declval<L>().Get(0))>;
  // T is the element type, taken from what Get returns with any reference and const removed. The
  // class object is kept in a variable because Remove is added to it afterwards, under a
  // condition.
  auto list = lua::Class<L>(state, name);
  list.template Constructor<>()
      .Method("Add", &L::Add)
      .Property("Count", &L::Count)
      .Method("Get", [](const L& l, int index) { return l.Get(index); })
      .Method("Set", &L::Set);
  // Remove looks an item up by value, so it needs an element type with ==. For a type without it
  // the script class simply has no Remove, and the template still compiles.
  if constexpr (std::equality_comparable<T>) list.Method("Remove", [](L& l, const T& item) { return l.Remove(item); });
}

// Binds one map type whose keys are text. The Get lambda returns by value, so the binding receives
// a copy of the entry even where D::Get answers with a reference into the map. In a ValueDict,
// getting a missing key is an error, so scripts can ask ContainsKey first.
template <typename D>
void BindDict(lua::State& state, std::string_view name) {
  lua::Class<D>(state, name)
      .template Constructor<>()
      .Method("Add", &D::Add)
      .Property("Count", &D::Count)
      .Method("Get", [](const D& d, std::string_view key) { return d.Get(key); })
      .Method("Set", &D::Set)
      .Method("ContainsKey", &D::ContainsKey)
      .Method("Remove", &D::Remove);
}

}  // namespace

// Entry point that registers everything in this group on one Lua state. The container classes come
// first, ahead of the functions that hand out their objects: ListString, for instance, returns a
// StringList and NewIntDict an IntDict.
void BindUtilities(lua::State& state) {
  BindList<StringList>(state, "Tessaro.StringList");
  BindList<ValueList>(state, "Tessaro.ValueList");
  BindDict<StringDict>(state, "Tessaro.StringDict");
  BindDict<IntDict>(state, "Tessaro.IntDict");
  BindDict<ValueDict>(state, "Tessaro.ValueDict");
  // One class object is passed by reference to all the Bind functions, so their members gather
  // under the single script name Tessaro.Util. It is a Class of void: there is no C++ object
  // behind it, only static members.
  lua::Class<void> util(state, "Tessaro.Util");
  BindFiles(util);
  BindValues(util);
  BindHierarchy(util);
  BindPlatform(util);
  BindScriptData(util);
  BindTweens(state, util);
}

}  // namespace Tessaro
