/*
 * Runs a scratch card: swipes stamp a brush into a mask over the cover, and the end of a swipe
 * measures how much of the opaque cover is rubbed. InitMark comes first, storing the settings and
 * hooking up the gesture; the first swipe that finds a cover texture has InitData build the mask.
 * The orgTexture edges link mask pixels to cover pixels for both painting and counting. Once the
 * share passes finishPer, no further swipe is reported.
 */
#include "ui/ExDrawImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/assets/Resources.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderState.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/gui/Stage.h"
#include "platform/gui/SwipeGesture.h"
#include "platform/gui/UIPackage.h"
#include "platform/lua/Error.h"

ExDrawImage::ExDrawImage() = default;
ExDrawImage::~ExDrawImage() = default;

int ExDrawImage::getValue(float value, int maxValue) {
  const float truncated = std::trunc(value);
  // Written as a negated test so that NaN also gives 0. The limits are checked before the cast,
  // since converting a float outside int's range is undefined. With maxValue 256, 255.7 gives 255,
  // 300 gives 256 and -3 gives 0.
  if (!(truncated > 0)) return 0;
  if (truncated >= static_cast<float>(maxValue)) return maxValue;
  return static_cast<int>(truncated);
}

void ExDrawImage::InitMark(float finishValue, std::string sound, ShareCallback callback, engine::Material* mat) {
  // A card armed again keeps the cover it has counted; only the settings change.
  if (!orgTexture) allPic = 0;
  // OnSwipeEnd asks for a share above this value, so a limit of 1 could never be passed; 0.99
  // keeps the card finishable.
  finishPer = std::clamp(finishValue, 0.0f, 0.99f);
  soundValue = std::move(sound);
  func = std::move(callback);

  imageIcon = dynamic_cast<gui::Loader*>(GetChild("icon"));
  // Without a loader the settings are stored, but no gesture is set up.
  if (!imageIcon) return;
  _paintBrushMat = mat ? mat : engine::Resources::Load<engine::Material>(kDefaultBrush);

  // One gesture: arming again replaces the previous one.
  if (gesture) gesture->Dispose();
  gesture = std::make_unique<gui::SwipeGesture>(this);
  // The handlers hold a plain this, so the gesture must not outlive the component; Dispose takes
  // it down.
  gesture->SetOnBegin([this] { OnSwipeBegin(); });
  gesture->SetOnMove([this] { OnSwipeMove(); });
  gesture->SetOnEnd([this] { OnSwipeEnd(); });
}

void ExDrawImage::InitData() {
  gui::Loader* loader = imageIcon.get();
  gui::NTexture* cover = loader ? loader->texture() : nullptr;
  engine::Texture2D* native = cover ? cover->nativeTexture() : nullptr;
  // Leaves orgTexture unset, so the next swipe tries again.
  if (!native) return;
  orgTexture = native;

  const int W = native->width(), H = native->height();
  const engine::Rect U = cover->uvRect();
  // The cover may be one part of an atlas. In a 512 wide texture, U.x 0.25 and width 0.5 give left
  // 128 and right 384, so the mask is 256 wide.
  orgTextureLeft = getValue(U.x * static_cast<float>(W), W);
  orgTextureRight = getValue((U.x + U.width) * static_cast<float>(W), W);
  orgTextureTop = getValue(U.y * static_cast<float>(H), H);
  orgTextureBottom = getValue((U.y + U.height) * static_cast<float>(H), H);

  // The mask covers exactly the counted region, so rubbing all of it reaches 1.
  const int w = std::max(1, orgTextureRight - orgTextureLeft);
  const int h = std::max(1, orgTextureBottom - orgTextureTop);
  ReleaseMask();
  auto* mask = engine::RenderTexture::GetTemporary(w, h, 24);
  // A temporary texture can hold old pixels, which percent would count as rubbed.
  mask->Clear(engine::Color::clear());
  _renderTexture = mask;
  // A readable copy with the mask's size, which percent fills from the mask.
  texture = engine::Engine::Get().Adopt(
      std::make_unique<engine::Texture2D>("ScratchMask", engine::ImageRGBA8(w, h), engine::TextureFormat::RGB24));

  auto maskImage = std::make_unique<gui::Image>();
  maskImage->SetSize(width(), height());
  maskImage->SetTexture(std::make_shared<gui::NTexture>(mask));
  // Touches pass through the mask image, so it does not take the swipe from the component.
  maskImage->setTouchable(false);
  gui::Image* image = maskImage.get();
  AddChild(gui::Stage::inst().Keep(std::move(maskImage)));
  SetMask(image, true);
  maskImage_ = image;

  // This count is what percent divides by, so both must use the same region and the same test,
  // alpha above 0.
  int64_t opaque = 0;
  const engine::ImageRGBA8& pixels = native->image();
  for (int y = orgTextureTop; y < orgTextureBottom; ++y)
    for (int x = orgTextureLeft; x < orgTextureRight; ++x)
      if (pixels.At(x, y)[3] > 0) ++opaque;
  allPic += opaque;
}

void ExDrawImage::OnSwipeBegin() {
  // The mask is built here rather than in InitMark, because the loader may get its texture only
  // later.
  if (!orgTexture && imageIcon && imageIcon->texture() && imageIcon->texture()->nativeTexture()) InitData();
  // Sound names shorter than six characters are skipped without a lookup.
  if (soundValue.size() >= 6) {
    auto item = gui::UIPackage::GetItemShared(soundValue);
    if (item && item->type == gui::PackageItemType::Sound)
      if (engine::AudioClip* clip = item->audioClip()) gui::Stage::inst().PlayOneShotSound(clip, 1);
  }
  // Paint expects a point in this component's space, not the stage's.
  if (gesture) gesture->position = GlobalToLocal(gesture->touchPoint());
}

void ExDrawImage::OnSwipeMove() {
  if (gesture) Paint(gesture->position);
}

void ExDrawImage::Paint(engine::Vector2 point) {
  engine::Material* brush = _paintBrushMat.get();
  engine::RenderTexture* mask = _renderTexture.get();
  gui::Loader* loader = imageIcon.get();
  if (!brush || !mask || !loader || loader->width() <= 0 || loader->height() <= 0) return;
  // From this label's space to 0..1 of the picture the loader shows (y down).
  const float u = (point.x - loader->x()) / loader->width();
  const float v = (point.y - loader->y()) / loader->height();
  if (u < 0 || v < 0 || u > 1 || v > 1) return;  // the edges themselves are painted
  // Texture coordinates count upwards, so a point a quarter of the way down is passed as 0.75.
  brush->SetColor("_UV", {u, 1 - v, 0, 0});
  // The brush stamps into the mask without sampling it.
  engine::Graphics::Blit(mask, mask, brush);
}

void ExDrawImage::OnSwipeEnd() {
  if (hasFinish) return;
  const float share = percent();
  // Set before the callback runs, so a script error cannot cause a second report.
  if (share > finishPer) hasFinish = true;
  try {
    func.Invoke(share);
  } catch (const lua::ScriptError& e) {
    engine::Log::Error(e.what());
  }
}

float ExDrawImage::percent() {
  engine::RenderTexture* mask = _renderTexture.get();
  engine::Texture2D* readBack = texture.get();
  engine::Texture2D* cover = orgTexture.get();
  if (!mask || !readBack || !cover) return 0;
  const int w = mask->width(), h = mask->height();
  {
    // ReadPixels reads the active target; the scope makes that the mask and ends right after the
    // read.
    engine::ActiveTargetScope scope(mask);
    engine::Graphics::ReadPixels(*readBack, {0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  }
  // A cover without opaque pixels never counts as rubbed.
  if (allPic <= 0) return 0;
  const engine::ImageRGBA8& rubbed = readBack->image();
  const engine::ImageRGBA8& pixels = cover->image();
  const int cw = pixels.width, ch = pixels.height;
  int64_t count = 0;
  for (int j = 0; j < h; ++j) {
    const int y = j + orgTextureTop;
    // The mask is at least one pixel wide and high even when the region is empty. A region that
    // starts at the cover's last edge would then point one past it, and this test and the one on x
    // stop that read.
    if (y >= ch) break;
    const uint8_t* maskRow = rubbed.At(0, j);
    const uint8_t* coverRow = pixels.At(0, y);
    for (int i = 0; i < w; ++i) {
      const int x = i + orgTextureLeft;
      if (x >= cw) break;
      // The first byte of a mask pixel decides, and any value but 0 counts, so faint brush edges
      // count in full. Transparent cover pixels are left out, as they were in allPic.
      if (maskRow[static_cast<size_t>(i) * 4] != 0 && coverRow[static_cast<size_t>(x) * 4 + 3] > 0) ++count;
    }
  }
  // 3000 rubbed of 12000 opaque pixels gives 0.25. The division is done in double because float
  // holds whole numbers exactly only up to 16777216.
  return static_cast<float>(static_cast<double>(count) / static_cast<double>(allPic));
}

void ExDrawImage::ReleaseMask() {
  if (_renderTexture) engine::RenderTexture::ReleaseTemporary(_renderTexture.get());
  _renderTexture = nullptr;
  if (texture) engine::Destroy(texture.get());
  texture = nullptr;
  if (maskImage_) {
    // The component stops using the image as its mask before the image is disposed of. All
    // pointers end up null, so a second call does nothing.
    SetMask(nullptr);
    maskImage_->Dispose();
  }
  maskImage_ = nullptr;
}

void ExDrawImage::Dispose() {
  if (destroyed()) return;
  // The mask textures go back through the engine, so this step is skipped when the engine is
  // already gone.
  if (engine::Engine::TryGet()) ReleaseMask();
  if (gesture) gesture->Dispose();
  gesture.reset();
  // Drops the script callback, so a disposed card no longer holds on to it.
  func.Clear();
  // The loader is a child: the base disposes of it once, and it lets go of its
  // own texture (a shared atlas stays with its package).
  gui::Label::Dispose();
}
