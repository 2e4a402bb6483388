#pragma once
// What the map components need of the resource manager beyond templates: a material
// carrying the texture at an asset URI, and the sprites of a bundle asset. The host
// installs both loaders at start (the resource manager's LoadMaterial and its
// asynchronous sprite load with sub-assets); without them a material request gets
// none at once and a sprite request gets the failure reply (no objects, empty
// request URL). Replies may come at once or on a later frame. Main thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Material;
class Object;
}  // namespace engine

namespace Tessaro {

class AssetSource {
 public:
  using MaterialDone = std::function<void(engine::Material*)>;
  using MaterialLoader = std::function<void(const std::string& uri, engine::Material* mat, MaterialDone done)>;
  // The loaded objects and the URL the request was made with.
  using SpritesDone = std::function<void(const std::vector<engine::Object*>& objects, const std::string& requestUrl)>;
  using SpriteLoader = std::function<void(const std::string& bundleName, const std::string& assetName,
                                          const std::string& url, SpritesDone done)>;

  // None removes a loader.
  static void InstallMaterialLoader(MaterialLoader loader) { material_ = std::move(loader); }
  static void InstallSpriteLoader(SpriteLoader loader) { sprites_ = std::move(loader); }

  static void LoadMaterial(const std::string& uri, engine::Material* mat, MaterialDone done) {
    if (material_)
      material_(uri, mat, std::move(done));
    else if (done)
      done(nullptr);
  }
  static void LoadSprites(const std::string& bundleName, const std::string& assetName, const std::string& url,
                          SpritesDone done) {
    if (sprites_)
      sprites_(bundleName, assetName, url, std::move(done));
    else if (done)
      done({}, std::string());
  }

 private:
  static inline MaterialLoader material_;
  static inline SpriteLoader sprites_;
};

}  // namespace Tessaro
