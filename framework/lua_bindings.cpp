#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/AppConst.h"
#include "framework/CallMethod.h"
#include "framework/FrameworkBindings.h"
#include "framework/GameManager.h"
#include "framework/LuaBehaviour.h"
#include "framework/LuaBindings.h"
#include "framework/LuaHelper.h"
#include "framework/LuaManager.h"
#include "framework/MyLuaBehaviour.h"
#include "framework/SDKConfig.h"
#include "net/LuaByteString.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/lua/EngineBindings.h"
#include "resources/ResourceManager.h"
#include "services/SDKManager.h"

namespace Tessaro {
namespace {

// Host results as the scripts get them: an array, or nil for none.
std::optional<std::vector<lua::Value>> Results(std::vector<lua::Value> values) {
  if (values.empty()) return std::nullopt;
  return values;
}

void BindAppConst(lua::State& state) {
  lua::Class<void>(state, "Tessaro.AppConst")
      .Constant("AppName", AppConst::AppName)
      .Constant("LuaTempDir", AppConst::LuaTempDir)
      .Constant("UIDir", AppConst::UIDir)
      .Constant("AppPrefix", AppConst::AppPrefix)
      .Constant("ExtName", AppConst::ExtName)
      .Constant("AssetDir", AppConst::AssetDir)
      .Constant("WebUrl", AppConst::WebUrl)
      .Constant("ExAssetDir", AppConst::ExAssetDir)
      .StaticProperty("UserId", [] { return AppConst::UserId; }, [](std::string v) { AppConst::UserId = std::move(v); })
      .StaticProperty("SocketPort", [] { return AppConst::SocketPort; }, [](int v) { AppConst::SocketPort = v; })
      .StaticProperty("SocketAddress", [] { return AppConst::SocketAddress; },
                      [](std::string v) { AppConst::SocketAddress = std::move(v); })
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
  static constexpr std::pair<const char*, int> kPublishers[] = {
      {"Tamsel", 1},  {"PELUNA", 3},     {"ARAB", 5},       {"VOSTREL", 7},      {"MIRANO", 9},   {"TESKA", 11},
      {"Ulvak", 13},  {"DORIVAN_JP", 15}, {"FELLOR", 17},    {"KORQUILLO", 19},   {"KORSerbane", 21},
      {"Quorrin", 23}, {"TAMBERLO", 25},  {"FELLOR2", 27},   {"VESKA", 29},       {"Halvex", 31},  {"PLOV", 33},
      {"FELLOR_EN", 35}, {"PLOV_HW", 37}, {"TIRMSDK", 39},   {"TIRMSDK2", 41},    {"FELLOR_EN2", 43},
  };
  config.Constant("SDK_Default", static_cast<int>(SDKConfig::SDK_Default));
  for (const auto& [name, live] : kPublishers) {
    config.Constant(std::string("SDK_") + name, live);
    config.Constant(std::string("SDK_") + name + "_TEST", live + 1);
  }
}

void BindLuaManager(lua::State& state) {
  using M = LuaManager;
  lua::Class<M, engine::Component>(state, "Tessaro.LuaManager")
      // A start from inside a script would replace the running state: refused.
      .Method("InitPatcher", [](M& m) { m.StartRoutine(m.InitPatcher()); })
      .Method("InitStart", [](M& m) { m.StartRoutine(m.InitStart()); })
      .Method("DoFile", &M::DoFile)
      .Method("DoString", &M::DoString)
      .Method("DoExists", &M::DoExists)
      .Method("CallFunction", [](M& m, std::string funcName, lua::VarArgs args) {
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
                if (!H::GetType(classname)) return std::nullopt;
                auto* manager = H::GetLuaManager();
                return manager && manager->hasState() ? manager->state().ClassTable(classname) : std::nullopt;
              })
      .Static("GetComponent", &H::GetComponent)
      .Static("AddComponent", &H::AddComponent)
      .Static("GetComponentInChildren", &H::GetComponentInChildren)
      .Static("OnCallLuaFunc",
              [](Pello::ByteString data, std::optional<lua::ScriptCallback<Pello::ByteString>> func) {
                H::OnCallLuaFunc(data, func ? std::move(*func) : lua::ScriptCallback<Pello::ByteString>());
              })
      .Static("OnJsonCallFunc",
              [](std::string data, std::optional<lua::ScriptCallback<std::string>> func) {
                H::OnJsonCallFunc(data, func ? std::move(*func) : lua::ScriptCallback<std::string>());
              })
      .Static("Utf8ToByte", &H::Utf8ToByte)
      .Static("ByteToUtf8", &H::ByteToUtf8)
      .Static("ArrayCopy", &H::ArrayCopy)
      .Static("LoadSpriteModel", [](std::string uri, engine::Vector2 pos, std::optional<lua::Function> func) {
        H::LoadSpriteModel(uri, pos, func ? std::move(*func) : lua::Function());
      });
}

void BindUtil(lua::State& state) {
  lua::Class<void>(state, "Tessaro.Util")
      .Static("CallMethod", [](std::string module, std::string func, lua::VarArgs args) {
        return Results(Util::CallMethod(module, func, std::span<const lua::Value>(args.values)));
      });
}

void BindBehaviours(lua::State& state) {
  lua::Class<MyLuaBehaviour, engine::Component>(state, "MyLuaBehaviour")
      .Property("ScriptName", [](const MyLuaBehaviour& b) { return b.ScriptName; },
                [](MyLuaBehaviour& b, std::string name) { b.ScriptName = std::move(name); })
      .Property("script", [](const MyLuaBehaviour& b) -> std::optional<lua::Table> {
        if (!b.script().valid()) return std::nullopt;
        return b.script();
      });
  using B = LuaBehaviour;
  lua::Class<B, engine::Component>(state, "Tessaro.LuaBehaviour")
      .Method("AddClick", [](B& b, engine::SceneObject* go, std::optional<lua::Function> luafunc) {
        if (luafunc) b.AddClick(go, std::move(*luafunc));
      })
      .Method("RemoveClick", &B::RemoveClick)
      .Method("ClearClick", &B::ClearClick);
}

}  // namespace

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

void RegisterFrameworkLuaBindings() {
  lua::RegisterEngineLuaBindings();
  lua::BindingList::Instance().Add("framework", &BindFramework);
  lua::BindingList::Instance().Add("framework.util", &BindUtilities);
  lua::BindingList::Instance().Add("framework.threads", &BindThreads);
}

}  // namespace Tessaro
