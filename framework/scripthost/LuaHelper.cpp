/*
 * Serves as the scripts' door to the host: it looks up managers, resolves class names, adds and
 * finds components, converts and copies bytes, and loads sprite prefabs. The manager getters ask
 * the facade on every call and keep nothing. GetType decides which class names scripts may use,
 * and AddComponent and GetComponentInChildren both go through it. LoadSpriteModel answers through
 * a callback, so what it needs later is captured by value.
 */
#include "framework/scripthost/LuaHelper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "framework/startup/AppFacade.h"
#include "framework/startup/GameManager.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "resources/BundleUri.h"
#include "resources/ResourceManager.h"
#include "services/SDKManager.h"
#include "services/translation/GoogleTranslationManager.h"

namespace Tessaro {
namespace {

template <typename T = Manager>
T* Get(std::string_view name) {
  return AppFacade::Instance().GetManager<T>(name);
}

// The engine's classes and the binding layer's are not the application's.
bool IsPlatformName(std::string_view name) {
  return name.starts_with("engine.") || name.starts_with("lua.");
}

size_t CountCharacters(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
    // character: C3 A9 is two bytes and counts as one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Decodes UTF-8, replacing each maximal invalid subsequence with U+FFFD.
std::string DecodeUtf8(std::string_view in) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t need = 0;
    // These bounds apply to the second byte only. The cases below narrow them to shut out overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      // Not a possible first byte: a stray continuation byte, C0 or C1, or anything from F5 up. It
      // is replaced on its own.
      out += kReplacement;
      ++i;
      continue;
    }
    // j counts the accepted bytes, the first one included, so a complete sequence ends with j
    // equal to need + 1. For E2 82 41 the loop stops at j = 2: one replacement is written, two
    // bytes are skipped, and 41 is then read as "A". Input that ends in mid-sequence takes the
    // same path.
    size_t j = 1;
    for (; j <= need && i + j < n; ++j) {
      const unsigned char next = p[i + j];
      const unsigned char lo = j == 1 ? low : 0x80, hi = j == 1 ? high : 0xBF;
      if (next < lo || next > hi) break;
    }
    if (j == need + 1) {
      out.append(reinterpret_cast<const char*>(p + i), need + 1);
      i += need + 1;
    } else {
      out += kReplacement;
      i += j;  // the valid prefix is one invalid sequence
    }
  }
  return out;
}

void CheckWindow(std::string_view which, int64_t position, int64_t len, size_t size) {
  // Negative values are refused first because the casts would turn them into huge numbers, and
  // subtracting instead of adding avoids overflow. With 10 bytes, position 8 and length 3 throw
  // since only 2 remain, while position 10 and length 0 pass.
  if (position < 0 || len < 0 || static_cast<uint64_t>(position) > size ||
      static_cast<uint64_t>(len) > size - static_cast<uint64_t>(position))
    throw std::out_of_range(fmt::format("ArrayCopy: {} bytes at {} leave the {} array of {} bytes", len, position,
                                        which, size));
}

engine::Component* FindInTree(engine::SceneObject& object, const std::string& className) {
  // An inactive object in the scene is skipped together with its children. An object outside a
  // scene is searched whatever its active state.
  if (object.inScene() && !object.activeInHierarchy()) return nullptr;
  if (auto* found = object.GetComponent(className)) return found;
  // Depth first: an object's own component wins over its children's, and an earlier child's whole
  // branch is searched before the next child.
  for (const auto& child : object.children())
    if (auto* found = FindInTree(*child, className)) return found;
  return nullptr;
}

}  // namespace

Manager* LuaHelper::GetPanelManager() { return Get(ManagerName::Panel); }
ResourceManager* LuaHelper::GetResManager() { return Get<ResourceManager>(ManagerName::Resource); }
Manager* LuaHelper::GetNetManager() { return Get(ManagerName::Network); }
Manager* LuaHelper::GetSoundManager() { return Get(ManagerName::Sound); }
GameManager* LuaHelper::GetGameManager() { return Get<GameManager>(ManagerName::Game); }
SDKManager* LuaHelper::GetSDKManager() { return Get<SDKManager>(ManagerName::SDK); }
GoogleTranslationManager* LuaHelper::GetGoogleTranslationManager() {
  return Get<GoogleTranslationManager>(ManagerName::GoogleTranslation);
}
LuaManager* LuaHelper::GetLuaManager() { return Get<LuaManager>(ManagerName::Lua); }
Manager* LuaHelper::GetObjectPoolManager() { return Get(ManagerName::ObjectPool); }
Manager* LuaHelper::GetTimerManager() { return Get(ManagerName::Timer); }

std::optional<std::string> LuaHelper::GetType(std::string_view classname) {
  if (classname.empty() || IsPlatformName(classname)) return std::nullopt;
  auto names = engine::ComponentRegistry::Instance().Names();
  // The binary search relies on Names() being sorted. Script classes are asked for only when no
  // registered component has the name.
  if (std::binary_search(names.begin(), names.end(), classname)) return std::string(classname);
  auto* manager = GetLuaManager();
  if (manager && manager->hasState() && manager->state().ClassTable(classname)) return std::string(classname);
  return std::nullopt;
}

engine::Component* LuaHelper::GetComponent(engine::SceneObject* obj, std::string_view classname) {
  return obj ? obj->GetComponent(classname) : nullptr;
}

engine::Component* LuaHelper::AddComponent(engine::SceneObject* obj, std::string_view classname) {
  if (!obj) return nullptr;
  auto type = GetType(classname);
  // An unknown class is an error here, whereas GetComponentInChildren answers null for it.
  if (!type) throw std::invalid_argument(fmt::format("AddComponent: no class named '{}'", classname));
  return obj->AddComponent(*type);
}

engine::Component* LuaHelper::GetComponentInChildren(engine::SceneObject* obj, std::string_view classname) {
  auto type = GetType(classname);
  if (!type || !obj) return nullptr;
  return FindInTree(*obj, *type);
}

void LuaHelper::OnCallLuaFunc(const Pello::ByteString& data, lua::ScriptCallback<Pello::ByteString> func) {
  // The policy is set before Invoke so that it already applies to this call.
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  func.Invoke(data);
  if (!data.HasArray()) throw std::invalid_argument("OnCallLuaFunc: the byte string holds no array");
  engine::Log::Warningf("OnCallLuaFunc length:>>{}", data.arraySize());
}

void LuaHelper::OnJsonCallFunc(std::string_view data, lua::ScriptCallback<std::string> func) {
  engine::Log::Warningf("OnJsonCallback data:>> lenght:>>{}", CountCharacters(data));
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  func.Invoke(std::string(data));
}

lua::ByteArray LuaHelper::Utf8ToByte(std::string_view utf8) { return lua::ByteArray(utf8); }

// Malformed input does not fail; its bad sequences come out as replacement characters.
std::string LuaHelper::ByteToUtf8(const lua::ByteArray& bytes) { return DecodeUtf8(bytes.view()); }

void LuaHelper::ArrayCopy(const lua::ByteArray& srcdatas, int64_t srcLen, const lua::ByteArray& dstdatas,
                          int64_t dstLen, int64_t len) {
  // Both windows are checked before a byte is written, so a refused copy leaves the destination
  // unchanged.
  CheckWindow("source", srcLen, len, srcdatas.size());
  CheckWindow("destination", dstLen, len, dstdatas.size());
  // memmove is used because source and destination may be the same array with overlapping ranges.
  // A zero length skips the call, so the data pointers are not used for empty arrays.
  if (len > 0) std::memmove(dstdatas.data() + dstLen, srcdatas.data() + srcLen, static_cast<size_t>(len));
}

void LuaHelper::LoadSpriteModel(std::string_view uri, engine::Vector2 pos,
                                std::function<void(engine::SceneObject*)> func) {
  std::string bundleName, assetName;
  Util::ParseBundleAssetURI(uri, bundleName, assetName);
  engine::Ref<ResourceManager> resources(GetResManager());
  if (!resources) throw std::runtime_error("LoadSpriteModel: no resource manager");
  // The answer can arrive after this function has returned, so the callback owns the bundle name,
  // the position and func, and holds a reference to the manager.
  resources->LoadPrefab(
      bundleName, assetName,
      BundleLoadCallback([resources, bundleName, pos, func = std::move(func)](
                             engine::AssetBundle* bundle, const ObjectArray& objects, const std::string&) {
        // An empty result or an asset that is not a scene object leaves the clone null, and func
        // is still called with it, so the caller learns of the failure.
        auto* original = objects.empty() ? nullptr : dynamic_cast<engine::SceneObject*>(objects.front());
        engine::SceneObject* clone = nullptr;
        if (original) {
          clone = engine::Engine::Get().Instantiate(*original);
          clone->transform()->setPosition({pos.x, pos.y, 0});
        }
        // Released inside the answer, so the served request leaves the count where it
        // was: also when the asset was missing, or the bundle would never close.
        if (bundle && resources) resources->UnloadAssetBundle(bundleName, false);
        if (func) func(clone);
      }));
}

void LuaHelper::LoadSpriteModel(std::string_view uri, engine::Vector2 pos, lua::Function func) {
  // The uri is copied into a string of its own because the view may no longer be valid when the
  // load answers. The lambda is mutable so that it can move func out.
  LoadSpriteModel(uri, pos, [func, uri = std::string(uri)](engine::SceneObject* clone) mutable {
    if (!func) return;
    lua::Function once = std::move(func);
    once.Call(clone, uri);
    // Released only after the call, since the function has to stay registered while it runs.
    once.Release();
  });
}

}  // namespace Tessaro
