#pragma once
// The loader scripts use for pictures from outside the packages: a URL that is no
// "ui://" item goes to its image source (bundle textures and sprites, web and local
// pictures, with their shared counts), which tells the loader what to show. A new
// URL lets the shown picture go first; disposal lets it go too. What the loader
// shows is released through the source's counted release, so counts of shared
// pictures stay right whichever way the picture went.
//
// Scripts hear the outcome of each external load through externalLoaded(isSuccess,
// url). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "resources/LoaderImageSource.h"

namespace Tessaro {

class ExLoader : public gui::Loader, public LoaderView {
 public:
  static constexpr std::string_view kClassName = "Tessaro.ExLoader";
  // The package the plain external step would look the URL up in.
  static constexpr std::string_view resPackName = "CommonResources";

  explicit ExLoader(ResourceCore& resources);
  ~ExLoader() override;
  std::string_view className() const override { return kClassName; }

  LoaderImageSource& source() { return source_; }
  std::function<void(bool isSuccess, const std::string& url)> externalLoaded;

  void Dispose() override;

  // What the image source asks of its loader.
  bool isDisposed() const override { return destroyed(); }
  const std::string& url() const override { return gui::Loader::url(); }
  void SetUrl(const std::string& url) override { setUrl(url); }
  void ShowTexture(engine::Texture2D* texture) override;
  void ShowRegion(engine::Texture2D* texture, engine::Rect region) override;
  void ShowError() override;
  void ExternalLoaded(bool isSuccess, const std::string& url) override;

 protected:
  void LoadExternal() override;
  void FreeExternal(std::shared_ptr<gui::NTexture> texture) override;

 private:
  void Show(std::shared_ptr<gui::NTexture> texture);

  LoaderImageSource source_;
  bool showing_ = false;  // the source is handing over a picture it already counted
};

}  // namespace Tessaro
