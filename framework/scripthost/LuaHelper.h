#pragma once
// Tessaro.LuaHelper: static helpers offered to the scripts (and to host code): the
// registered managers, classes and components by name, text and bytes, script
// callbacks with byte strings and JSON text, and object templates cloned at a place.
//
// The manager accessors ask the facade on every call and cache nothing; a manager
// that is not registered is none. Managers whose classes other libraries build come
// back as their Manager base. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Manager.h"
#include "net/ByteString.h"
#include "net/LuaByteString.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/lua/ByteArray.h"
#include "platform/lua/ScriptCallback.h"

class SDKManager;
class GoogleTranslationManager;

namespace Tessaro {

class GameManager;
class LuaManager;
class ResourceManager;

class LuaHelper {
 public:
  static Manager* GetPanelManager();
  static ResourceManager* GetResManager();
  static Manager* GetNetManager();
  static Manager* GetSoundManager();
  static GameManager* GetGameManager();
  static SDKManager* GetSDKManager();
  static GoogleTranslationManager* GetGoogleTranslationManager();
  static LuaManager* GetLuaManager();
  static Manager* GetObjectPoolManager();
  static Manager* GetTimerManager();

  // The full name of the application's own class of that full name (namespace
  // included): a class bound for the scripts or a component class registered with
  // the engine, outside the engine's and the binding layer's own; none otherwise.
  static std::optional<std::string> GetType(std::string_view classname);
  // None when obj is none; else the engine's lookup by class name (full or short).
  static engine::Component* GetComponent(engine::SceneObject* obj, std::string_view classname);
  // None when obj is none; else a new component of the class GetType finds. Throws
  // std::invalid_argument when it finds none.
  static engine::Component* AddComponent(engine::SceneObject* obj, std::string_view classname);
  // The first component of the class GetType finds on obj or its active
  // descendants; none when either is missing.
  static engine::Component* GetComponentInChildren(engine::SceneObject* obj, std::string_view classname);

  // Calls func (when given) with the byte string, then logs the warning
  // "OnCallLuaFunc length:>>" + the size of its array; a byte string without an array
  // throws std::invalid_argument after func ran.
  static void OnCallLuaFunc(const Pello::ByteString& data, lua::ScriptCallback<Pello::ByteString> func);
  // Logs the warning "OnJsonCallback data:>> lenght:>>" + the length of the text in
  // characters, then calls func (when given) with the text. The text itself is not
  // logged: SDK and login replies carry tokens.
  static void OnJsonCallFunc(std::string_view data, lua::ScriptCallback<std::string> func);

  // The UTF-8 bytes of the text, and bytes decoded as UTF-8 (invalid sequences
  // become U+FFFD).
  static lua::ByteArray Utf8ToByte(std::string_view utf8);
  static std::string ByteToUtf8(const lua::ByteArray& bytes);
  // Copies len bytes from srcdatas at position srcLen into dstdatas at position
  // dstLen (the arrays may be the same). Throws std::out_of_range when either window
  // leaves its array.
  static void ArrayCopy(const lua::ByteArray& srcdatas, int64_t srcLen, const lua::ByteArray& dstdatas,
                        int64_t dstLen, int64_t len);

  // Loads the object template at the asset URI asynchronously and clones it at
  // (pos.x, pos.y, 0); func gets the clone, or none when the URI names no template.
  // The bundle is released once the load has been answered. Throws
  // std::runtime_error without a resource manager.
  static void LoadSpriteModel(std::string_view uri, engine::Vector2 pos, std::function<void(engine::SceneObject*)> func);
  // The scripts' form: func(clone or nil, uri), once.
  static void LoadSpriteModel(std::string_view uri, engine::Vector2 pos, lua::Function func);
};

}  // namespace Tessaro
