#include "ui/package/ExLoader.h"

namespace Tessaro {

ExLoader::ExLoader(ResourceCore& resources) : source_(*this, resources) {}

ExLoader::~ExLoader() {
  // The source must not call back into a loader half gone.
  source_.FreeExternalEx();
}

void ExLoader::Dispose() {
  if (destroyed()) return;
  gui::Loader::Dispose();  // clears the content: FreeExternal for a shown picture
  source_.FreeExternalEx();   // and a load still on its way is dropped
}

void ExLoader::LoadExternal() {
  // A load still on its way for the old URL is dropped before the new one starts.
  source_.FreeExternalEx();
  source_.LoadExternalEx(url());
}

void ExLoader::FreeExternal(std::shared_ptr<gui::NTexture> texture) {
  if (texture) texture->ReleaseRef();
  // While the source hands over a new picture it has already let the old one go.
  if (!showing_) source_.FreeExternalEx();
}

void ExLoader::Show(std::shared_ptr<gui::NTexture> texture) {
  showing_ = true;
  OnExternalLoadSuccess(std::move(texture));
  showing_ = false;
}

void ExLoader::ShowTexture(engine::Texture2D* texture) {
  if (!texture) {
    ShowError();
    return;
  }
  Show(std::make_shared<gui::NTexture>(texture));
}

void ExLoader::ShowRegion(engine::Texture2D* texture, engine::Rect region) {
  if (!texture) {
    ShowError();
    return;
  }
  Show(std::make_shared<gui::NTexture>(texture, region));
}

void ExLoader::ShowError() { OnExternalLoadFailed(); }

void ExLoader::ExternalLoaded(bool isSuccess, const std::string& url) {
  if (externalLoaded) externalLoaded(isSuccess, url);
}

}  // namespace Tessaro
