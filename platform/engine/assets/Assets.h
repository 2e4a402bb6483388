#pragma once
// The asset types a bundle holds: raw text and bytes, textures with their sprites,
// audio clips, materials and the bundle manifest. Object templates are detached
// scene objects (SceneObject). Assets are engine objects: a bundle owns what it
// loaded until it is unloaded, then the engine does.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/core/Hash128.h"
#include "platform/engine/assets/Image.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

class TextAsset final : public Object {
 public:
  static constexpr std::string_view kTypeName = "TextAsset";
  TextAsset(std::string name, std::vector<uint8_t> bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
  std::string_view className() const override { return kTypeName; }

  std::span<const uint8_t> bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  std::vector<uint8_t> bytes_;
};

// RGB24 textures keep RGBA8 pixels with alpha held at 255.
enum class TextureFormat { RGBA32, RGB24 };

class Texture2D final : public Object {
 public:
  static constexpr std::string_view kTypeName = "Texture2D";
  Texture2D(std::string name, ImageRGBA8 image, TextureFormat format = TextureFormat::RGBA32)
      : Object(std::move(name)), image_(std::move(image)), format_(format) {}
  std::string_view className() const override { return kTypeName; }
  TextureFormat format() const { return format_; }

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  bool isReadable() const { return true; }
  const ImageRGBA8& image() const { return image_; }
  ImageRGBA8& image() { return image_; }
  Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }

 private:
  ImageRGBA8 image_;
  TextureFormat format_;
};

// A rectangle of a texture, in texture pixels from the bottom left; the pivot is a
// fraction of the rectangle.
class Sprite final : public Object {
 public:
  static constexpr std::string_view kTypeName = "Sprite";
  Sprite(std::string name, Texture2D* texture, Rect rect, Vector2 pivot)
      : Object(std::move(name)), texture_(texture), rect_(rect), pivot_(pivot) {}
  std::string_view className() const override { return kTypeName; }

  Texture2D* texture() const { return texture_.get(); }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
};

// What a RIFF/WAVE header says about its samples.
struct WavInfo {
  int channels = 0;
  int frequency = 0;
  int64_t samples = 0;  // per channel
};
// None (with the reason) when the bytes do not start with a PCM wave header.
std::optional<WavInfo> ParseWavHeader(std::span<const uint8_t> bytes, std::string* error = nullptr);

class AudioClip final : public Object {
 public:
  static constexpr std::string_view kTypeName = "AudioClip";
  AudioClip(std::string name, int channels, int frequency, int64_t samples)
      : Object(std::move(name)), channels_(channels), frequency_(frequency), samples_(samples) {}
  std::string_view className() const override { return kTypeName; }

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int64_t samples() const { return samples_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f; }

 private:
  int channels_;
  int frequency_;
  int64_t samples_;
};

// Shader name, render queue and typed properties. A texture property holds a handle,
// so a destroyed texture reads as none.
class Material final : public Object {
 public:
  static constexpr std::string_view kTypeName = "Material";
  using Property = std::variant<float, Color, Ref<Object>>;
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr int kDefaultRenderQueue = 2000;

  explicit Material(std::string shader) : Object(std::string()), shader_(std::move(shader)) {}
  std::string_view className() const override { return kTypeName; }

  const std::string& shader() const { return shader_; }
  void setShader(std::string shader) { shader_ = std::move(shader); }
  int renderQueue() const { return renderQueue_; }
  void setRenderQueue(int queue) { renderQueue_ = queue; }

  // Copies every property and the render queue; the shader stays.
  void CopyPropertiesFrom(const Material& other);
  const std::map<std::string, Property, std::less<>>& properties() const { return properties_; }
  bool HasProperty(std::string_view name) const { return properties_.find(name) != properties_.end(); }

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  void SetTexture(std::string_view name, Object* texture);
  Object* GetTexture(std::string_view name) const;
  Object* mainTexture() const { return GetTexture(kMainTexture); }
  void setMainTexture(Object* texture) { SetTexture(kMainTexture, texture); }

 private:
  std::string shader_;
  int renderQueue_ = kDefaultRenderQueue;
  std::map<std::string, Property, std::less<>> properties_;
};

// The manifest of a bundle root: its bundle names in order, a hash per bundle and the
// full dependency list of each (direct and indirect) in load order.
class AssetBundleManifest final : public Object {
 public:
  static constexpr std::string_view kTypeName = "AssetBundleManifest";
  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> dependencies;  // full list, load order
    std::vector<std::string> direct;        // direct ones only
  };

  AssetBundleManifest(std::string name, std::vector<Entry> entries);
  std::string_view className() const override { return kTypeName; }

  // Reads the manifest file's JSON; none (with the reason) when malformed.
  static std::optional<std::vector<Entry>> Parse(std::string_view json, std::string* error = nullptr);
  static std::string Serialize(std::span<const Entry> entries);

  std::vector<std::string> GetAllAssetBundles() const;
  // Empty for a name the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // The zero hash for a name the manifest does not list.
  Hash128 GetAssetBundleHash(std::string_view bundle) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  const Entry* Find(std::string_view bundle) const;
  std::vector<Entry> entries_;
};

}  // namespace engine
