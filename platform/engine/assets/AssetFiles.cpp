/*
 * Maps source files to assets and asset payloads to engine objects. ClassifyAssetFile derives a
 * name and type from a file name, and ParseSpriteList reads sprite rectangles, which are the kinds
 * of values an AssetInfo carries. BuildAsset takes a complete AssetInfo with its payload and makes
 * the object, asking the resolver for other assets that a material or template names. The
 * functions share no state, and bad data comes back as an empty result with a reason.
 */
#include "platform/engine/assets/AssetFiles.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/AsciiCase.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Log.h"

namespace engine {

// Endings match in any case and the rest of the name keeps its own. The longer JSON endings are
// cut whole: "Door.prefab.json" is the GameObject "Door", while a plain "data.json" falls through
// to the TextAsset "data".
AssetFileKind ClassifyAssetFile(std::string_view file) {
  auto cut = [&](size_t n) { return std::string(file.substr(0, file.size() - n)); };
  // The empty type sets a sprite list apart from the files that are assets themselves.
  if (AsciiEndsWithIgnoreCase(file, kSpriteListEnding)) return {cut(kSpriteListEnding.size()), ""};
  if (AsciiEndsWithIgnoreCase(file, ".prefab.json")) return {cut(12), "GameObject"};
  if (AsciiEndsWithIgnoreCase(file, ".mat.json")) return {cut(9), "Material"};
  if (AsciiEndsWithIgnoreCase(file, ".png") || AsciiEndsWithIgnoreCase(file, ".jpg")) return {cut(4), "Texture2D"};
  if (AsciiEndsWithIgnoreCase(file, ".jpeg")) return {cut(5), "Texture2D"};
  if (AsciiEndsWithIgnoreCase(file, ".wav")) return {cut(4), "AudioClip"};
  auto dot = file.rfind('.');
  // Only the last ending goes, so "Main.lua_64.bytes" gives "Main.lua_64". A name whose only dot
  // comes first, like ".config", stays whole.
  return {std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot)), "TextAsset"};
}

// One malformed entry rejects the whole list, while an empty list is valid. A missing pivot means
// the centre, but a pivot of the wrong shape is an error.
std::optional<std::vector<AssetBundle::SpriteInfo>> ParseSpriteList(std::string_view text, std::string* error) {
  // Parsing without exceptions gives a discarded value on bad text, which is not an array and so
  // fails the check below.
  auto json = nlohmann::json::parse(text, nullptr, false);
  std::vector<AssetBundle::SpriteInfo> out;
  auto numbers = [](const nlohmann::json& v, size_t n) {
    return v.is_array() && v.size() == n && std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); });
  };
  bool good = json.is_array();
  for (auto& s : good ? json : nlohmann::json::array()) {
    // contains is asked before each lookup, since indexing a missing key would insert a null into
    // the entry.
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("rect") ||
        !numbers(s["rect"], 4) || (s.contains("pivot") && !numbers(s["pivot"], 2))) {
      good = false;
      break;
    }
    auto& r = s["rect"];
    AssetBundle::SpriteInfo info{s["name"].get<std::string>(),
                                 {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()},
                                 {0.5f, 0.5f}};
    if (s.contains("pivot")) info.pivot = {s["pivot"][0].get<float>(), s["pivot"][1].get<float>()};
    out.push_back(std::move(info));
  }
  if (!good) {
    if (error) *error = "expected a list of { \"name\", \"rect\": [x, y, w, h], \"pivot\": [x, y] }";
    return std::nullopt;
  }
  return out;
}

// Answers null on failure and writes *error only then. context merely labels warnings about
// material properties, which do not stop the build.
std::unique_ptr<Object> BuildAsset(const AssetBundle::AssetInfo& info, std::span<const uint8_t> payload,
                                   const AssetResolver& resolver, std::string_view context, std::string* error) {
  std::string why;
  std::unique_ptr<Object> object;
  // A view of the payload, not a copy, so it is good only while the caller keeps the bytes.
  const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());

  if (info.type == "TextAsset") {
    object = std::make_unique<TextAsset>(info.name, std::vector<uint8_t>(payload.begin(), payload.end()));
  } else if (info.type == "Texture2D") {
    if (auto image = DecodeImage(payload, &why)) object = std::make_unique<Texture2D>(info.name, std::move(*image));
  } else if (info.type == "AudioClip") {
    // The clip is given the figures from the header; the payload itself is not passed on.
    if (auto wav = ParseWavHeader(payload, &why))
      object = std::make_unique<AudioClip>(info.name, wav->channels, wav->frequency, wav->samples);
  } else if (info.type == "AssetBundleManifest") {
    if (auto entries = AssetBundleManifest::Parse(text, &why))
      object = std::make_unique<AssetBundleManifest>(info.name, std::move(*entries));
  } else if (info.type == "Material") {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("shader") || !json["shader"].is_string()) {
      why = "a material needs a \"shader\" name";
    } else {
      auto material = std::make_unique<Material>(json["shader"].get<std::string>());
      material->setName(info.name);
      // Anything but a JSON integer, such as 2000.0 or "2000", is passed over and leaves the
      // material's own default.
      if (json.contains("renderQueue") && json["renderQueue"].is_number_integer())
        material->setRenderQueue(json["renderQueue"].get<int>());
      if (auto props = json.find("properties"); props != json.end() && props->is_object()) {
        for (auto& [key, value] : props->items()) {
          // The JSON form picks the property kind: 0.5 is a float, [1, 0, 0, 1] a colour,
          // "ui/common@Common" a texture and null an empty texture slot.
          if (value.is_number()) {
            material->SetFloat(key, value.get<float>());
          } else if (value.is_array() && value.size() == 4 &&
                     std::all_of(value.begin(), value.end(), [](auto& n) { return n.is_number(); })) {
            material->SetColor(key, {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                     value[3].get<float>()});
          } else if (value.is_string()) {
            // An unresolved reference or an object that is not a texture still sets the property,
            // with null, so the material loads without that texture.
            Object* texture = resolver.Resolve(value.get<std::string>());
            if (texture && !dynamic_cast<Texture2D*>(texture)) {
              Log::Warningf("{}: material {} property {} names {}, which is not a texture", context, info.name, key,
                            texture->name());
              texture = nullptr;
            }
            material->SetTexture(key, texture);
          } else if (value.is_null()) {
            material->SetTexture(key, nullptr);
          } else {
            Log::Warningf("{}: material {} property {} has an unknown form", context, info.name, key);
          }
        }
      }
      object = std::move(material);
    }
  } else if (info.type == "GameObject") {
    try {
      auto json = ParseSceneJson(text);
      if (!json.is_object()) {
        why = "a template must be a JSON object";
      } else {
        auto tree = BuildSceneTree(json, resolver);
        // The descriptor's asset name replaces whatever name the template gave its root.
        tree->setName(info.name);
        object = std::move(tree);
      }
    } catch (const SceneTreeError& e) {
      // Covers both parsing and tree building, so either failure ends as a reason in *error.
      why = e.what();
    }
  } else {
    why = "unknown asset type " + info.type;
  }
  // The fallback text covers a decoder that failed without giving a reason.
  if (!object && error) *error = why.empty() ? "bad data" : why;
  return object;
}

}  // namespace engine
