/*
 * Publishes the framework to the Lua scripts. RegisterFrameworkLuaBindings puts three binders on
 * the shared BindingList, and each one adds class tables to the lua::State it is given. Wrappers
 * translate between the two sides: omitted callbacks become empty ones, empty result lists become
 * nil, and script file paths go through Util::ScriptPath. Requests for the worker queue are copied
 * into plain C++ values before they leave the script's thread. Some tables, such as Tessaro.Util
 * and Tessaro.GameManager, are filled by more than one binder, so a member may be defined far from
 * its class.
 */
#include "framework/LuaBindings.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/AppConst.h"
#include "core/SDKConfig.h"
#include "framework/debug/GlobalData.h"
#include "framework/debug/GlobalFunc.h"
#include "framework/debug/TestObjectClass.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/PanelManager.h"
#include "framework/managers/PoolFront.h"
#include "framework/managers/ScriptTimerTarget.h"
#include "framework/managers/SoundManager.h"
#include "framework/managers/ThreadEvent.h"
#include "framework/managers/ThreadManager.h"
#include "framework/managers/TimerInfo.h"
#include "framework/managers/TimerManager.h"
#include "framework/scripthost/CallMethod.h"
#include "framework/scripthost/LuaBehaviour.h"
#include "framework/scripthost/LuaHelper.h"
#include "services/translation/GoogleTranslationManager.h"
#include "framework/scripthost/LuaManager.h"
#include "framework/scripthost/MyLuaBehaviour.h"
#include "framework/startup/GameManager.h"
#include "framework/util/ScriptContainers.h"
#include "framework/util/Util.h"
#include "framework/util/UtilFiles.h"
#include "framework/util/UtilHierarchy.h"
#include "framework/util/UtilPlatform.h"
#include "framework/util/UtilScriptData.h"
#include "framework/util/UtilTweens.h"
#include "framework/util/UtilValues.h"
#include "net/LuaByteString.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/tween/Tween.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/lua/EngineBindings.h"
#include "resources/ResourceManager.h"
#include "services/SDKManager.h"

namespace Tessaro {
namespace {

// Host results as the scripts get them: an array, or nil for none.
std::optional<std::vector<lua::Value>> Results(std::vector<lua::Value> values) {
  // Only an empty vector becomes nil. A vector holding a single nil Value is not empty and still
  // goes out as an array.
  if (values.empty()) return std::nullopt;
  return values;
}

// Everything here is a property, so scripts read even entries named like functions, such as
// getDeviceUUID or GetUpdateUrl, without call parentheses. The lambdas return by value, which
// gives scripts a copy and no way to reach the C++ constant.
void BindAppConst(lua::State& state) {
  // Read-only but for UserId, SocketPort and SocketAddress: a write is a script error.
  lua::Class<void>(state, "Tessaro.AppConst")
      .StaticProperty("AppName", [] { return std::string(AppConst::AppName); })
      .StaticProperty("LuaTempDir", [] { return std::string(AppConst::LuaTempDir); })
      .StaticProperty("UIDir", [] { return std::string(AppConst::UIDir); })
      .StaticProperty("AppPrefix", [] { return std::string(AppConst::AppPrefix); })
      .StaticProperty("ExtName", [] { return std::string(AppConst::ExtName); })
      .StaticProperty("AssetDir", [] { return std::string(AppConst::AssetDir); })
      .StaticProperty("WebUrl", [] { return std::string(AppConst::WebUrl); })
      .StaticProperty("ExAssetDir", [] { return std::string(AppConst::ExAssetDir); })
      .StaticProperty("UserId", &AppConst::UserId)
      .StaticProperty("SocketPort", &AppConst::SocketPort)
      .StaticProperty("SocketAddress", &AppConst::SocketAddress)
      .StaticProperty("DebugMode", [] { return AppConst::DebugMode; })
      .StaticProperty("UpdateMode", [] { return AppConst::UpdateMode; })
      .StaticProperty("LuaByteMode", [] { return AppConst::LuaByteMode; })
      .StaticProperty("LuaBundleMode", [] { return AppConst::LuaBundleMode; })
      .StaticProperty("LoadSceneByBundle", [] { return AppConst::LoadSceneByBundle; })
      .StaticProperty("IsArbResource", [] { return AppConst::IsArbResource; })
      .StaticProperty("IsEditModel", [] { return AppConst::IsEditModel; })
      .StaticProperty("IsRtl", [] { return AppConst::IsRtl; })
      .StaticProperty("AppVersion", [] { return AppConst::AppVersion; })
      .StaticProperty("FrameworkRoot", &AppConst::FrameworkRoot)
      .StaticProperty("ResourcesRoot", &AppConst::ResourcesRoot)
      .StaticProperty("getDeviceUUID", &AppConst::getDeviceUUID)
      .StaticProperty("getdeviceName", &AppConst::getdeviceName)
      .StaticProperty("UseVostrelSdk", &AppConst::UseVostrelSdk)
      .StaticProperty("GetUpdateUrl", &AppConst::GetUpdateUrl)
      .StaticProperty("AccountServer", &AppConst::AccountServer)
      .StaticProperty("AccountBackServer", &AppConst::AccountBackServer)
      .StaticProperty("PaymentAddr", &AppConst::PaymentAddr)
      .StaticProperty("UplaodUrl", &AppConst::UplaodUrl)
      .StaticProperty("GetSupportLanguage", &AppConst::GetSupportLanguage)
      .StaticProperty("GetDefaultLanguage", &AppConst::GetDefaultLanguage);
}

void BindSdkConfig(lua::State& state) {
  lua::Class<void> config(state, "Tessaro.SDKConfig");
  // Each row holds a name and the number of its live variant; the test variant is derived from it.
  // All numbers here are odd and distinct, so that live + 1 is an even number no other row uses. A
  // new row must keep to this, or two constants would share a value.
  static constexpr std::pair<const char*, int> kPublishers[] = {
      {"Tamsel", 1},  {"PELUNA", 3},     {"ARAB", 5},       {"VOSTREL", 7},      {"MIRANO", 9},   {"TESKA", 11},
      {"Ulvak", 13},  {"DORIVAN_JP", 15}, {"FELLOR", 17},    {"KORQUILLO", 19},   {"KORSerbane", 21},
      {"Quorrin", 23}, {"TAMBERLO", 25},  {"FELLOR2", 27},   {"VESKA", 29},       {"Halvex", 31},  {"PLOV", 33},
      {"FELLOR_EN", 35}, {"PLOV_HW", 37}, {"TIRMSDK", 39},   {"TIRMSDK2", 41},    {"FELLOR_EN2", 43},
  };
  // Taken from the C++ enum and not from the table, and it gets no _TEST partner.
  config.Constant("SDK_Default", static_cast<int>(SDKConfig::SDK_Default));
  for (const auto& [name, live] : kPublishers) {
    // A row with 7 yields two constants: the SDK_ name with the value 7 and the same name ending
    // in _TEST with the value 8.
    config.Constant(std::string("SDK_") + name, live);
    config.Constant(std::string("SDK_") + name + "_TEST", live + 1);
  }
}

void BindLuaManager(lua::State& state) {
  using M = LuaManager;
  // InitPatcher and InitStart are routines that have to be driven, so their bindings start them on
  // the manager through StartRoutine instead of calling them plainly. The remaining members are
  // bound directly, apart from CallFunction, which needs its arguments repacked.
  lua::Class<M, engine::Component>(state, "Tessaro.LuaManager")
      // A start from inside a script would replace the running state: refused.
      .Method("InitPatcher", [](M& m) { m.StartRoutine(m.InitPatcher()); })
      .Method("InitStart", [](M& m) { m.StartRoutine(m.InitStart()); })
      .Method("DoFile", &M::DoFile)
      .Method("DoString", &M::DoString)
      .Method("DoExists", &M::DoExists)
      .Method("CallFunction", [](M& m, std::string funcName, lua::VarArgs args) {
        // The span only views args.values, which lives until this lambda returns; CallFunction
        // must not be given a way to keep it. Results turns an empty answer into nil.
        return Results(m.CallFunction(funcName, std::span<const lua::Value>(args.values)));
      })
      .Method("GetLuaTable", &M::GetLuaTable)
      .Method("LuaGC", &M::LuaGC)
      .Method("Close", &M::Close)
      .Method("ReLoadBundle", &M::ReLoadBundle)
      .Method("UnloadAllAssetBundles", &M::UnloadAllAssetBundles);
}

void BindGameManager(lua::State& state) {
  using G = GameManager;
  // The getters of MaskConfigs and resDic return the map by value, so a script that changes what
  // it read does not change the C++ map. It has to assign the whole map back, which the setters
  // move into place. AddMask and AddRes are static and need no GameManager object.
  lua::Class<G, engine::Component>(state, "Tessaro.GameManager")
      .Method("OnResourceInited", &G::OnResourceInited)
      .Method("CheckExtractResource", &G::CheckExtractResource)
      .Method("CaptureScreen", &G::CaptureScreen)
      .Static("AddMask", &G::AddMask)
      .Static("AddRes", &G::AddRes)
      .Method("GetResDic", [](G& g) { return g.GetResDic(); })
      // Replaced whole; nil is refused (the next AddMask or AddRes would have no map).
      .StaticProperty("MaskConfigs", [] { return G::MaskConfigs; },
                      [](std::map<uint16_t, MaskInfo> configs) { G::MaskConfigs = std::move(configs); })
      .StaticProperty("resDic", [] { return G::resDic; },
                      [](std::map<int32_t, ObjRes> entries) { G::resDic = std::move(entries); });
}

void BindLuaHelper(lua::State& state) {
  using H = LuaHelper;
  // LuaHelper is bound as void because scripts never hold an instance of it; its functions are
  // called on the table. The manager getters come first, then type and component lookup, then
  // callbacks and byte conversions.
  lua::Class<void>(state, "Tessaro.LuaHelper")
      .Static("GetPanelManager", &H::GetPanelManager)
      .Static("GetResManager", &H::GetResManager)
      .Static("GetNetManager", &H::GetNetManager)
      .Static("GetSoundManager", &H::GetSoundManager)
      .Static("GetGameManager", &H::GetGameManager)
      .Static("GetSDKManager", &H::GetSDKManager)
      .Static("GetGoogleTranslationManager", &H::GetGoogleTranslationManager)
      .Static("GetLuaManager", &H::GetLuaManager)
      .Static("GetObjectPoolManager", &H::GetObjectPoolManager)
      .Static("GetTimerManager", &H::GetTimerManager)
      // The class table of the class, for the scripts.
      .Static("GetType",
              [](std::string classname) -> std::optional<lua::Table> {
                // A name that LuaHelper does not know gives nil before any Lua state is touched.
                if (!H::GetType(classname)) return std::nullopt;
                auto* manager = H::GetLuaManager();
                // A manager can exist without a state, so both are tested before the class table
                // is asked for; if either is missing the script gets nil.
                return manager && manager->hasState() ? manager->state().ClassTable(classname) : std::nullopt;
              })
      .Static("GetComponent", &H::GetComponent)
      .Static("AddComponent", &H::AddComponent)
      .Static("GetComponentInChildren", &H::GetComponentInChildren)
      .Static("OnCallLuaFunc",
              [](Pello::ByteString data, std::optional<lua::ScriptCallback<Pello::ByteString>> func) {
                // The callback is moved out of the optional, as this lambda has no further use for
                // it. Without a function, OnCallLuaFunc receives a default-constructed callback.
                H::OnCallLuaFunc(data, func ? std::move(*func) : lua::ScriptCallback<Pello::ByteString>());
              })
      .Static("OnJsonCallFunc",
              [](std::string data, std::optional<lua::ScriptCallback<std::string>> func) {
                // Same treatment as above, but the callback takes a std::string and not a
                // ByteString.
                H::OnJsonCallFunc(data, func ? std::move(*func) : lua::ScriptCallback<std::string>());
              })
      .Static("Utf8ToByte", &H::Utf8ToByte)
      .Static("ByteToUtf8", &H::ByteToUtf8)
      .Static("ArrayCopy", &H::ArrayCopy)
      .Static("LoadSpriteModel", [](std::string uri, engine::Vector2 pos, std::optional<lua::Function> func) {
        // A script may leave out func; LoadSpriteModel then gets a default-constructed
        // lua::Function.
        H::LoadSpriteModel(uri, pos, func ? std::move(*func) : lua::Function());
      });
}

void BindUtil(lua::State& state) {
  // Adds only CallMethod. The rest of the Tessaro.Util table is filled by BindUtilities, which
  // opens it under the same name, so both names must stay equal.
  lua::Class<void>(state, "Tessaro.Util")
      .Static("CallMethod", [](std::string module, std::string func, lua::VarArgs args) {
        // Arguments and results are handled as in LuaManager's CallFunction: a view of the
        // argument list goes in, and an array or nil comes out.
        return Results(Util::CallMethod(module, func, std::span<const lua::Value>(args.values)));
      });
}

void BindBehaviours(lua::State& state) {
  // ScriptName can be read and assigned, while script has a getter only, so scripts cannot swap
  // the table through this binding.
  lua::Class<MyLuaBehaviour, engine::Component>(state, "MyLuaBehaviour")
      .Property("ScriptName", [](const MyLuaBehaviour& b) { return b.ScriptName; },
                [](MyLuaBehaviour& b, std::string name) { b.ScriptName = std::move(name); })
      .Property("script", [](const MyLuaBehaviour& b) -> std::optional<lua::Table> {
        // Until the behaviour has a valid table, scripts see nil and not an unusable handle.
        if (!b.script().valid()) return std::nullopt;
        return b.script();
      });
  using B = LuaBehaviour;
  lua::Class<B, engine::Component>(state, "Tessaro.LuaBehaviour")
      .Method("AddClick", [](B& b, engine::SceneObject* go, std::optional<lua::Function> luafunc) {
        // Without a function nothing is registered, and the call ends quietly without an error.
        if (luafunc) b.AddClick(go, std::move(*luafunc));
      })
      .Method("RemoveClick", &B::RemoveClick)
      .Method("ClearClick", &B::ClearClick);
}

}  // namespace

// The order matters for shared tables: BindGameManager creates the Tessaro.GameManager class with
// its component base, and BindPoolsPanelsTimersSound later adds the static pool functions to it.
// New binders that extend an existing table belong after the one that creates it.
void BindFramework(lua::State& state) {
  BindAppConst(state);
  BindSdkConfig(state);
  BindLuaManager(state);
  BindGameManager(state);
  BindLuaHelper(state);
  BindUtil(state);
  BindBehaviours(state);
  // The pools, panels, timers, sound and debug helpers (their own bindings file).
  BindPoolsPanelsTimersSound(state);
  BindDebugHelpers(state);
}

// The engine's bindings are registered first because framework classes name engine::Component as
// their base. BindThreads comes after BindUtilities, which binds the ValueList class that a
// ThreadEvent hands to scripts as evParams.
void RegisterFrameworkLuaBindings() {
  lua::RegisterEngineLuaBindings();
  lua::BindingList::Instance().Add("framework", &BindFramework);
  lua::BindingList::Instance().Add("framework.util", &BindUtilities);
  lua::BindingList::Instance().Add("framework.threads", &BindThreads);
}

}  // namespace Tessaro

// Tessaro.Util for the scripts: files and md5, value conversions, time and random
// numbers, the host lists and maps, the scene hierarchy, platform facts and logging,
// the two text-asset loaders and the tween shortcuts.
namespace Tessaro {
namespace {

// Turns a missing optional into a default-constructed F and moves a present one out, so the
// caller's optional must not be used afterwards. F therefore needs a default constructor.
template <typename F>
auto OrNone(std::optional<F> f) {
  return f ? std::move(*f) : F();
}

void BindFiles(lua::Class<void>& util) {
  // Bindings that delete, write, copy or read a file given by a script pass its path through
  // ScriptPath first, together with a label that names the operation. A new binding of this sort
  // should do the same before it calls Util.
  util.StaticProperty("DataPath", &Util::DataPath)
      .Static("FileExists", &Util::FileExists)
      .Static("DirExists", &Util::DirExists)
      // What scripts delete, write and read lies in the application's own folders.
      .Static("FileDelete", [](std::string path) { Util::FileDelete(Util::ScriptPath("FileDelete: ", path, false)); })
      .Static("DelDir",
              [](std::string path, bool recursive) { Util::DelDir(Util::ScriptPath("DelDir: ", path, false), recursive); })
      .Static("MakePathExist", [](std::string path) { Util::MakePathExist(Util::ScriptPath("MakePathExist: ", path)); })
      .Static("CopyDir",
              [](std::string source, std::string target) {
                // Source and target are each checked on their own. They are arguments of one call,
                // so C++ does not fix which of the two is evaluated first.
                Util::CopyDir(Util::ScriptPath("CopyDir: ", source), Util::ScriptPath("CopyDir: ", target));
              })
      .Static("GetRelativePath", &Util::GetRelativePath)
      .Static("GetFileText", [](std::string path) { return Util::GetFileText(Util::ScriptPath("GetFileText: ", path)); })
      .Static("GetFileLength",
              [](std::string path) { return Util::GetFileLength(Util::ScriptPath("GetFileLength: ", path)); })
      .Static("GetFileContent",
              [](std::string path) { return Util::GetFileContent(Util::ScriptPath("GetFileContent: ", path)); })
      .Static("PrintLogToFile", &Util::PrintLogToFile)
      .Static("md5", &Util::md5)
      .Static("md5file",
              [](std::string path) { return Util::md5file(Util::ScriptPath("md5file() fail, error:", path)); });
}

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
  // Child and Peer are each bound twice, since a script may hold either a SceneObject or its
  // Transform. The typed lambda parameter picks the matching C++ overload, which a bare
  // &Util::Child could not do.
  util.Static("Child", [](SceneObject* go, std::string_view path) { return Util::Child(go, path); })
      .Static("Child", [](Transform* go, std::string_view path) { return Util::Child(go, path); })
      .Static("Peer", [](SceneObject* go, std::string_view path) { return Util::Peer(go, path); })
      .Static("Peer", [](Transform* go, std::string_view path) { return Util::Peer(go, path); })
      .Static("ClearChild", &Util::ClearChild);
}

void BindPlatform(lua::Class<void>& util) {
  // NetAvailable and IsWifi are properties and are read without parentheses; the other entries are
  // functions and have to be called.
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
  // Both callbacks may be left out, and OrNone then supplies an empty one. GetLanguage's callback
  // gets no arguments, while the one of GetjsonFile gets a string.
  util.Static("GetLanguage",
              [](std::string_view uri, std::optional<lua::ScriptCallback<>> func) {
                Util::GetLanguage(uri, OrNone(std::move(func)));
              })
      .Static("GetjsonFile", [](std::string_view uri, std::optional<lua::ScriptCallback<std::string>> func) {
        Util::GetjsonFile(uri, OrNone(std::move(func)));
      });
}

// Takes the state besides util because it also registers a class of its own. engine.Tween is bound
// with no members, which is enough for a script to keep a tween and pass it around.
void BindTweens(lua::State& state, lua::Class<void>& util) {
  // The tweens come back as handles; the scripts only hold them.
  lua::Class<engine::Tween>(state, "engine.Tween");
  using engine::Transform;
  using Update = std::optional<Util::TweenUpdate>;
  // DOMove, DOScale and DOOrthoSize are wrapped because their trailing update callback is optional
  // for scripts. The other tween functions are bound directly and take exactly the arguments of
  // their C++ versions.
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
      .Static("DOOrthoSize",
              [](engine::Camera* camera, int endSize, float duration, Update update) {
                return Util::DOOrthoSize(camera, endSize, duration, OrNone(std::move(update)));
              })
      .Static("DOKill", &Util::DOKill)
      .Static("DOComplete", &Util::DOComplete);
}

// The host lists and maps the members above hand out (see ScriptContainers.h).
template <typename L>
void BindList(lua::State& state, std::string_view name) {
  using T = std::decay_t<decltype(std::declval<L>().Get(0))>;
  // T is the element type, worked out from what Get returns with references and const removed, so
  // the list classes need not declare it. The handle is kept in a variable because one more method
  // may be added to it below.
  auto list = lua::Class<L>(state, name);
  // The template keyword is required since the type of list depends on L; without it the compiler
  // would read the < as a comparison.
  list.template Constructor<>()
      .Method("Add", &L::Add)
      .Property("Count", &L::Count)
      .Method("Get", [](const L& l, int index) { return l.Get(index); })
      .Method("Set", &L::Set);
  // Remove has to compare items, so it is bound only if T supports ==. For other element types
  // scripts find no Remove on the list, and the template still compiles.
  if constexpr (std::equality_comparable<T>) list.Method("Remove", [](L& l, const T& item) { return l.Remove(item); });
}

template <typename D>
void BindDict(lua::State& state, std::string_view name) {
  // One template serves all the dictionaries, so each D must offer the same members, with Get
  // accepting a string_view key. Unlike in BindList, Remove is bound without a condition, as it
  // goes by key and needs no comparison of values.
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

void BindUtilities(lua::State& state) {
  // The containers are bound before the Util functions that hand them out, such as ListString or
  // NewIntDict. The type given in angle brackets and the script name must be kept in step by hand.
  BindList<StringList>(state, "Tessaro.StringList");
  BindList<ValueList>(state, "Tessaro.ValueList");
  BindDict<StringDict>(state, "Tessaro.StringDict");
  BindDict<IntDict>(state, "Tessaro.IntDict");
  BindDict<ValueDict>(state, "Tessaro.ValueDict");
  // The six helpers below all add to this one table; BindTweens also needs the state itself.
  lua::Class<void> util(state, "Tessaro.Util");
  BindFiles(util);
  BindValues(util);
  BindHierarchy(util);
  BindPlatform(util);
  BindScriptData(util);
  BindTweens(state, util);
}

}  // namespace Tessaro

// The worker queue for the scripts: Tessaro.ThreadManager.AddEvent with its request
// (ThreadEvent) and notice (NotiData).
//
//   local ev = ThreadEvent.New()
//   ev.Key = "UpdateDownload"
//   ev.evParams:Add(url)
//   ev.evParams:Add(file)
//   threads:AddEvent(ev, function(notice) print(notice.evName, notice.evParam) end)
namespace Tessaro {
namespace {

// A request as the scripts build it; its parameters are a host list they add to.
struct ScriptThreadEvent {
  // Copied into the request by ToRequest, so a script can set a new Key and send the same event
  // again.
  std::string Key;
  // Starts as an empty list so that evParams:Add works straight after New. It is shared, so the
  // list a script reads from the event is the event's own and not a copy.
  std::shared_ptr<ValueList> evParams = std::make_shared<ValueList>();
};

// The worker reads requests on its own thread: only plain values cross.
std::any PlainValue(const lua::Value& value, int index) {
  // Lua values belong to their state, which the worker must not touch, so each one is turned into
  // a std::any that holds nothing of Lua.
  switch (value.kind()) {
    // Nil becomes an empty std::any, which keeps its place so that later parameters do not move
    // up.
    case lua::Value::Kind::Nil:
      return {};
    case lua::Value::Kind::String:
      return value.AsString();
    case lua::Value::Kind::Boolean:
      // Booleans travel as the text "true" or "false". The explicit std::string matters: a bare
      // literal would be stored as const char*, and a cast to std::string would then fail.
      return std::string(value.AsBool() ? "true" : "false");
    case lua::Value::Kind::Number: {
      double n = value.AsNumber();
      // Whole numbers below 2^53 in magnitude become int64_t, and the rest stay double: 3.0 is
      // sent as the integer 3, and 2.5 as 2.5. Beyond that bound a double can no longer hold every
      // integer. NaN fails the first test and infinity the second, so neither reaches the cast.
      if (std::trunc(n) == n && std::abs(n) < 9007199254740992.0) return static_cast<int64_t>(n);
      return n;
    }
    default:
      // Tables, functions and engine objects are among the kinds refused here. The index in the
      // message counts from 0, so the first value added is parameter 0.
      throw std::invalid_argument(
          fmt::format("ThreadEvent parameter {} is a {}: only strings, numbers and booleans go to the worker", index,
                      value.typeName()));
  }
}

ThreadEvent ToRequest(const ScriptThreadEvent& ev) {
  ThreadEvent request;
  request.Key = ev.Key;
  int index = 0;
  // A null list counts as no parameters. The values keep the order in which they were added, and
  // one unsuitable value makes the whole conversion throw.
  if (ev.evParams)
    for (const auto& value : ev.evParams->items()) request.evParams.push_back(PlainValue(value, index++));
  return request;
}

// A notice's parameter as the scripts see it: text, a number, or nil.
lua::Value NoticeParam(const std::any& param) {
  // An empty std::any becomes nil, the reverse of what PlainValue does.
  if (!param.has_value()) return {};
  // The pointer form of any_cast gives null on a mismatch instead of throwing, so the types can be
  // tried in turn. It matches exact types only, which is why int needs its own line besides
  // int64_t. Any type not tried here, such as bool or float, reaches the script as nil.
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
                  // Assigning nil gives the event a fresh empty list, so a later evParams:Add from
                  // a script still has something to add to.
                  ev.evParams = params ? std::move(params) : std::make_shared<ValueList>();
                });
  // Scripts receive notices but do not build them: there is no constructor, and both properties
  // have getters only.
  lua::Class<NotiData>(state, "NotiData")
      .Property("evName", [](const NotiData& n) { return n.evName; })
      .Property("evParam", [](const NotiData& n) { return NoticeParam(n.evParam); });
  using T = ThreadManager;
  lua::Class<T, engine::Component>(state, "Tessaro.ThreadManager")
      .Method("AddEvent", [](T& threads, const ScriptThreadEvent& ev, std::optional<T::NoticeCallback> func) {
        // ToRequest runs here, in the script's call, before anything is queued, so a bad parameter
        // raises its error at AddEvent. The worker gets its own copy, and later changes to ev do
        // not affect a request already sent. Leaving out func passes an empty callback.
        threads.AddEvent(ToRequest(ev), func ? std::move(*func) : T::NoticeCallback());
      });
}

}  // namespace Tessaro

namespace Tessaro {

namespace {

// A timer entry from scripts: the target is a table (ticked as target:TimerUpdate())
// or an engine object that implements the timer behaviour.
std::shared_ptr<TimerInfo> NewTimerInfo(std::string className, lua::Value target) {
  switch (target.kind()) {
    case lua::Value::Kind::Table:
      // The wrapper is shared with the TimerInfo, which keeps it after this function has returned.
      // Scripts thus pass a plain table and need not know of ScriptTimerTarget.
      return std::make_shared<TimerInfo>(std::move(className),
                                         std::make_shared<ScriptTimerTarget>(target.AsTable()));
    case lua::Value::Kind::EngineObject:
      // Engine objects go in as they are, without a wrapper; which of them implement the timer
      // behaviour is not tested at this point.
      return std::make_shared<TimerInfo>(std::move(className), target.AsObject());
    default:
      // Leaving the target out or passing nil also ends here, because a TimerInfo without a target
      // would have nothing to tick.
      throw std::invalid_argument("TimerInfo: the target must be a table with TimerUpdate or an engine object");
  }
}

}  // namespace

void BindPoolsPanelsTimersSound(lua::State& state) {
  // The pool itself offers scripts nothing beyond being handed back and forth.
  lua::Class<SceneObjectPool>(state, "Tessaro.SceneObjectPool");

  // Pools are addressed by name in each call. The lambdas spell out the argument types, so scripts
  // give whole numbers for initSize and maxSize.
  lua::Class<ObjectPoolManager, engine::Component>(state, "Tessaro.ObjectPoolManager")
      .Method("CreatePool",
              [](ObjectPoolManager& m, const std::string& poolName, int initSize, int maxSize,
                 engine::SceneObject* prefab) { return m.CreatePool(poolName, initSize, maxSize, prefab); })
      .Method("GetPool", [](ObjectPoolManager& m, const std::string& poolName) { return m.GetPool(poolName); })
      .Method("Get", [](ObjectPoolManager& m, const std::string& poolName) { return m.Get(poolName); })
      .Method("Release", [](ObjectPoolManager& m, const std::string& poolName, engine::SceneObject* go) {
        m.Release(poolName, go);
      });

  // Scripts create entries with a class name and a target. They can set stop and delete on an
  // entry they hold, but tick is read-only.
  lua::Class<TimerInfo>(state, "Tessaro.TimerInfo")
      .Constructor(&NewTimerInfo)
      .Property("tick", [](const TimerInfo& t) { return t.tick; })
      .Field("stop", &TimerInfo::stop)
      .Field("delete", &TimerInfo::delete_)
      .Field("className", &TimerInfo::className);

  lua::Class<TimerManager, engine::Component>(state, "Tessaro.TimerManager")
      .Method("StartTimer", &TimerManager::StartTimer)
      .Method("StopTimer", &TimerManager::StopTimer)
      .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
      .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
      .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
      .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent)
      .Property("Interval", &TimerManager::Interval, &TimerManager::setInterval);

  lua::Class<PanelManager, engine::Component>(state, "Tessaro.PanelManager")
      .Method("CreatePanel",
              [](PanelManager& m, const std::string& name, std::optional<PanelManager::PanelCallback> func) {
                // An omitted function and an explicit nil have the same effect: CreatePanel gets
                // an empty PanelCallback.
                m.CreatePanel(name, func.value_or(PanelManager::PanelCallback{}));
              })
      .Method("ClosePanel", &PanelManager::ClosePanel);

  // LoadAudioClip and PlayBacksound need wrappers because each has an argument that scripts may
  // leave out. The oddly spelled SwtichBGM and SwtichEff are the names scripts must use, so
  // changing them here would break callers.
  lua::Class<SoundManager, engine::Component>(state, "Tessaro.SoundManager")
      .Property("MainAudioSource", &SoundManager::MainAudioSource)
      .Method("GetBattleSoundEffectIsPlaying", &SoundManager::GetBattleSoundEffectIsPlaying)
      .Method("LoadAudioClip", [](SoundManager& m, const std::string& path,
                                  std::optional<SoundManager::ClipCallback> callback) {
        m.LoadAudioClip(path, callback.value_or(SoundManager::ClipCallback{}));
      })
      .Method("PlayBacksound", [](SoundManager& m, const std::string& path, std::optional<float> delayTime) {
        // A missing delay counts as 0.
        m.PlayBacksound(path, delayTime.value_or(0));
      })
      .Method("StopBacksound", &SoundManager::StopBacksound)
      .Method("IsBackSound", &SoundManager::IsBackSound)
      .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
      .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
      .Method("Play", &SoundManager::Play)
      .Method("PlaySoundByUI", &SoundManager::PlaySoundByUI)
      .Method("RemoveSoundByUI", &SoundManager::RemoveSoundByUI)
      .Method("StopSoundByUI", &SoundManager::StopSoundByUI)
      .Method("SetOutputAudioMixer", &SoundManager::SetOutputAudioMixer)
      .Method("SwtichBGM", &SoundManager::SwtichBGM)
      .Method("SwtichEff", &SoundManager::SwtichEff);

  // The game manager's pool members are static: they sit on its class table.
  using Callback = std::optional<PoolFront::PoolCallback>;
  lua::Class<void>(state, "Tessaro.GameManager")
      .Static("CreateObjPool",
              [](const std::string& poolName, const std::string& resPath, int initSize, int maxSize, Callback func,
                 Callback active) {
                // func and active are filled in independently, so a script may give both, one or
                // neither; to give only active it passes nil for func.
                PoolFront::CreateObjPool(poolName, resPath, initSize, maxSize, func.value_or(PoolFront::PoolCallback{}),
                                         active.value_or(PoolFront::PoolCallback{}));
              })
      .Static("GetPoolObject", &PoolFront::GetPoolObject)
      .Static("HasPool", &PoolFront::HasPool)
      .Static("ReturnObjectToPool", &PoolFront::ReturnObjectToPool);
}

// These tables have no Tessaro prefix, except for TestObjectClass, so scripts reach GlobalData,
// GlobalFunc and ROLE_STATE by their bare names.
void BindDebugHelpers(lua::State& state) {
  lua::Class<void>(state, "GlobalData").Static("GetRoleState", &GlobalData::GetRoleState);
  lua::Class<void>(state, "GlobalFunc").Static("SecondToTime", &GlobalFunc::SecondToTime);
  // The names here are what scripts write, and the values come from the C++ enum, so renumbering
  // the enum carries over but renaming or adding a state needs an edit here.
  lua::Class<void>(state, "ROLE_STATE")
      .Constant("Idle", ROLE_STATE::Idle)
      .Constant("Walk", ROLE_STATE::Walk)
      .Constant("Run", ROLE_STATE::Run)
      .Constant("Resist", ROLE_STATE::Resist)
      .Constant("Rest", ROLE_STATE::Rest)
      .Constant("None", ROLE_STATE::None)
      .Constant("Sleep", ROLE_STATE::Sleep)
      .Constant("Awake", ROLE_STATE::Awake)
      .Constant("Skill", ROLE_STATE::Skill)
      .Constant("CutDown", ROLE_STATE::CutDown)
      .Constant("Mining", ROLE_STATE::Mining)
      .Constant("FightIdle", ROLE_STATE::FightIdle)
      .Constant("Show", ROLE_STATE::Show);
  // Its fields can be read and written by scripts, and ToString builds its text from their values
  // at the time of the call.
  lua::Class<TestObjectClass>(state, "Tessaro.TestObjectClass")
      .Constructor<std::string, int, float>()
      .Field("name", &TestObjectClass::name)
      .Field("value1", &TestObjectClass::value1)
      .Field("value2", &TestObjectClass::value2)
      .Method("ToString", &TestObjectClass::ToString);
}

}  // namespace Tessaro
