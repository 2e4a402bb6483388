#include "platform/gui/text/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DisplayNode.h"
#include "platform/gui/NTexture.h"
#include "platform/gui/PackageItem.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"
#include "platform/gui/text/FontRegistry.h"
#include "platform/gui/text/FreeTypeFont.h"

namespace gui {
namespace {

// p' = (a·x + c·y + tx, b·x + d·y + ty)
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  engine::Vector2 Apply(engine::Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine Then(const Affine& outer) const {  // this first, then outer
    return {outer.a * a + outer.c * b, outer.b * a + outer.d * b, outer.a * c + outer.c * d,
            outer.b * c + outer.d * d, outer.a * tx + outer.c * ty + outer.tx, outer.b * tx + outer.d * ty + outer.ty};
  }
};

Affine LocalToParent(const DisplayNode& n) {
  const float r = n.rotation.z * std::numbers::pi_v<float> / 180;
  const float cs = std::cos(r), sn = std::sin(r);
  Affine m{cs * n.scale.x, sn * n.scale.x, -sn * n.scale.y, cs * n.scale.y, 0, 0};
  // The pivot's offset is reckoned with the scale it was set for (see SetScaleArb).
  const engine::Vector3 ps = n.pivotScale();
  const Affine offset{cs * ps.x, sn * ps.x, -sn * ps.y, cs * ps.y, 0, 0};
  const engine::Vector2 turned = offset.Apply(n.pivot);
  m.tx = n.position.x + n.pivot.x - turned.x;
  m.ty = n.position.y + n.pivot.y - turned.y;
  return m;
}

struct Canvas {
  engine::ImageRGBA8& image;

  // Source-over of a straight-alpha colour at a pixel counted from the top.
  void Blend(int x, int y, const uint8_t* src, float alpha) {
    const float sa = src[3] / 255.0f * alpha;
    if (sa <= 0) return;
    uint8_t* dst = image.At(x, image.height - 1 - y);
    const float da = dst[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
      const float v = (src[k] * sa + dst[k] * da * (1 - sa)) / oa;
      dst[k] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    dst[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255), 0L, 255L));
  }
};

// One axis of a nine-slice: a local coordinate to a region coordinate.
float Slice(float v, float size, float regionSize, float gridStart, float gridSize) {
  const float before = gridStart, after = regionSize - gridStart - gridSize;
  if (v < before) return v;
  if (v > size - after) return regionSize - (size - v);
  const float middle = size - before - after;
  return middle <= 0 ? before : before + (v - before) / middle * gridSize;
}

// Fills the node's local rectangle (0,0)-(w,h) with the texture, mapped to image
// pixels by toImage.
void DrawTexture(Canvas& canvas, const NTexture& texture, const Affine& toImage, float w, float h, float alpha,
                 const std::optional<engine::Rect>& grid) {
  const engine::Texture2D* native = texture.nativeTexture();
  if (!native || w <= 0 || h <= 0 || alpha <= 0) return;
  const engine::ImageRGBA8& src = native->image();
  const engine::Rect region = texture.region();
  if (src.width <= 0 || src.height <= 0 || region.width <= 0 || region.height <= 0) return;
  const float det = toImage.a * toImage.d - toImage.b * toImage.c;
  if (std::fabs(det) < 1e-6f) return;
  // The image pixels the rectangle covers.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (engine::Vector2 corner : {engine::Vector2{0, 0}, engine::Vector2{w, 0}, engine::Vector2{0, h}, engine::Vector2{w, h}}) {
    const engine::Vector2 p = toImage.Apply(corner);
    minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))), y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int x1 = std::min(canvas.image.width, static_cast<int>(std::ceil(maxX)));
  const int y1 = std::min(canvas.image.height, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // The pixel's centre back in local space.
      const float px = x + 0.5f - toImage.tx, py = y + 0.5f - toImage.ty;
      const float lx = (toImage.d * px - toImage.c * py) / det, ly = (-toImage.b * px + toImage.a * py) / det;
      if (lx < 0 || ly < 0 || lx >= w || ly >= h) continue;
      float u, v;  // region pixels from the region's top left
      if (grid) {
        u = Slice(lx, w, region.width, grid->x, grid->width);
        v = Slice(ly, h, region.height, grid->y, grid->height);
      } else {
        u = lx / w * region.width;
        v = ly / h * region.height;
      }
      const int sx = std::clamp(static_cast<int>(region.x + u), 0, src.width - 1);
      const int syTop = std::clamp(static_cast<int>(region.y + v), 0, src.height - 1);
      canvas.Blend(x, y, src.At(sx, src.height - 1 - syTop), alpha);
    }
  }
}

void DrawText(engine::ImageRGBA8& image, const TextField& field, const Affine& toImage, float alpha,
              const FreeTypeFont& font) {
  if (field.text().empty() || alpha <= 0) return;
  std::vector<RichElement> elements = field.Elements();
  for (RichElement& e : elements) e.style.color.a *= alpha;
  // Glyphs stay upright: a field mirrored back under right to left still reads
  // from the left of its box, placed in it by the alignment it shows.
  const engine::Vector2 origin = toImage.Apply({0, 0}), across = toImage.Apply({field.width(), 0});
  engine::Vector2 at{std::min(origin.x, across.x), origin.y};
  const float room = std::fabs(across.x - origin.x) - field.layout().width;
  if (room > 0 && field.shownAlign() == AlignType::Right) at.x += room;
  else if (room > 0 && field.shownAlign() == AlignType::Center) at.x += room / 2;
  font.Draw(image, field.layout(), elements, at.x, at.y);
  // Inline pictures ("ui://" items, emoji among them) stand on the baseline.
  Canvas canvas{image};
  for (const TextLine& line : field.layout().lines) {
    for (const LayoutItem& item : line.items) {
      if (!item.image() || item.element < 0 || static_cast<size_t>(item.element) >= elements.size()) continue;
      PackageItem* picture = UIPackage::GetItemByURL(elements[item.element].src);
      const std::shared_ptr<NTexture> texture = picture ? picture->texture() : nullptr;
      if (!texture) continue;
      const float top = line.y + std::max(0.0f, line.baseline - item.height);
      const Affine upright{1, 0, 0, 1, at.x, at.y};  // glyphs are placed unscaled too
      const Affine place{1, 0, 0, 1, item.x, top};
      DrawTexture(canvas, *texture, place.Then(upright), item.width, item.height, alpha, std::nullopt);
    }
  }
}

void DrawNode(Canvas& canvas, const DisplayNode& node, const Affine& parentToImage, float parentAlpha,
              const FreeTypeFont* font) {
  if (!node.visible) return;
  const Affine toImage = LocalToParent(node).Then(parentToImage);
  float alpha = parentAlpha;
  if (const UIObject* owner = node.owner) {
    alpha *= std::clamp(owner->alpha, 0.0f, 1.0f);
    if (auto* image = dynamic_cast<const Image*>(owner)) {
      if (image->texture()) {
        const float a = alpha * std::clamp(image->color.a, 0.0f, 1.0f);
        DrawTexture(canvas, *image->texture(), toImage, owner->width(), owner->height(), a, image->scale9Grid);
      }
    } else if (auto* loader = dynamic_cast<const Loader*>(owner)) {
      if (loader->texture())
        DrawTexture(canvas, *loader->texture(), toImage, owner->width(), owner->height(), alpha, std::nullopt);
    } else if (auto* field = dynamic_cast<const TextField*>(owner)) {
      // A field whose font is a file of its own (a package's font) draws with it.
      const std::shared_ptr<const FontFace> face = FontRegistry::GetFont(field->textFormat().font);
      const auto* own = dynamic_cast<const FreeTypeFont*>(face->metrics.get());
      if (own || font) DrawText(canvas.image, *field, toImage, alpha, own ? *own : *font);
    }
  }
  for (const DisplayNode* child : node.children()) DrawNode(canvas, *child, toImage, alpha, font);
}

}  // namespace

void StageRenderer::Draw(engine::ImageRGBA8& image, const DisplayNode& root, float stageWidth, float stageHeight,
                         const FreeTypeFont* font, bool mirrored) {
  if (image.width <= 0 || image.height <= 0 || stageWidth <= 0 || stageHeight <= 0) return;
  Canvas canvas{image};
  const float sx = image.width / stageWidth;
  const Affine toImage = mirrored ? Affine{-sx, 0, 0, image.height / stageHeight, static_cast<float>(image.width), 0}
                                  : Affine{sx, 0, 0, image.height / stageHeight, 0, 0};
  // The root stands for the stage itself: its own place is the image's origin.
  for (const DisplayNode* child : root.children()) DrawNode(canvas, *child, toImage, 1, font);
}

void StageRenderer::DrawStage(engine::ImageRGBA8& image, const FreeTypeFont* font) {
  Stage& stage = Stage::inst();
  // Turned about the vertical axis: the camera's right points left.
  bool mirrored = false;
  if (const engine::Camera* camera = stage.camera())
    mirrored = camera->transform()->localRotation().Rotate({1, 0, 0}).x < 0;
  Draw(image, stage.node(), static_cast<float>(stage.stageWidth()), static_cast<float>(stage.stageHeight()), font,
       mirrored);
}

}  // namespace gui
