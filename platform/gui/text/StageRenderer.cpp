#include "platform/gui/text/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SpriteCompositor.h"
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
  explicit Canvas(engine::ImageRGBA8& image) : image(image) {}
  engine::ImageRGBA8& image;
  // Per pixel counted from the top: 0 where a mask hides what is drawn, 255 where
  // it shows it. None: everything shows.
  std::shared_ptr<const std::vector<uint8_t>> coverage;
  // Masks of the components being drawn: they shape what is drawn, and are not
  // drawn themselves.
  std::vector<const DisplayNode*> masks;

  float Cover(int x, int y) const {
    return coverage ? (*coverage)[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] / 255.0f
                    : 1.0f;
  }

  // Source-over of a straight-alpha colour at a pixel counted from the top.
  void Blend(int x, int y, const uint8_t* src, float alpha) {
    const float sa = src[3] / 255.0f * alpha * Cover(x, y);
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

  // Without blending (BlendMode::None): the colour replaces what is below as stored,
  // as a device writes it, and the alpha goes over the one below. The UI's alpha
  // and the masks weigh the new pixel against the old.
  void Replace(int x, int y, const uint8_t* src, float alpha) {
    const float w = std::clamp(alpha, 0.0f, 1.0f) * Cover(x, y);
    if (w <= 0) return;
    uint8_t* dst = image.At(x, image.height - 1 - y);
    const float sa = src[3] / 255.0f, da = dst[3] / 255.0f;
    const float values[4] = {static_cast<float>(src[0]), static_cast<float>(src[1]), static_cast<float>(src[2]),
                             (sa + da * (1 - sa)) * 255};
    for (int k = 0; k < 4; ++k)
      dst[k] = static_cast<uint8_t>(std::clamp(std::lround(values[k] * w + dst[k] * (1 - w)), 0L, 255L));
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

// The pixels behind a texture: a picture's, or the CPU image a render target holds
// (what its camera or brush last drew). None when both are gone.
const engine::ImageRGBA8* Pixels(const NTexture& texture) {
  if (const engine::Texture2D* native = texture.nativeTexture()) return &native->image();
  if (const engine::RenderTexture* target = texture.renderTexture()) return &target->image();
  return nullptr;
}

// Fills the node's local rectangle (0,0)-(w,h) with the texture, mapped to image
// pixels by toImage.
void DrawTexture(Canvas& canvas, const NTexture& texture, const Affine& toImage, float w, float h, float alpha,
                 const std::optional<engine::Rect>& grid, BlendMode blend = BlendMode::Normal) {
  const engine::ImageRGBA8* pixels = Pixels(texture);
  if (!pixels || w <= 0 || h <= 0 || alpha <= 0) return;
  const engine::ImageRGBA8& src = *pixels;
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
      const uint8_t* texel = src.At(sx, src.height - 1 - syTop);
      if (blend == BlendMode::None)
        canvas.Replace(x, y, texel, alpha);
      else
        canvas.Blend(x, y, texel, alpha);
    }
  }
}

void DrawText(Canvas& canvas, const TextField& field, const Affine& toImage, float alpha, const FreeTypeFont& font) {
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
  if (!canvas.coverage) {
    font.Draw(canvas.image, field.layout(), elements, at.x, at.y);
  } else {
    // Under a mask: the glyphs drawn apart, and kept where the mask shows them.
    engine::ImageRGBA8 drawn = canvas.image;
    font.Draw(drawn, field.layout(), elements, at.x, at.y);
    for (int y = 0; y < drawn.height; ++y)
      for (int x = 0; x < drawn.width; ++x) {
        const float cover = canvas.Cover(x, y);
        if (cover <= 0) continue;
        uint8_t* dst = canvas.image.At(x, drawn.height - 1 - y);
        const uint8_t* src = drawn.At(x, drawn.height - 1 - y);
        for (int k = 0; k < 4; ++k) dst[k] = static_cast<uint8_t>(std::lround(src[k] * cover + dst[k] * (1 - cover)));
      }
  }
  // Inline pictures ("ui://" items, emoji among them) stand on the baseline.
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

struct Context {
  const FreeTypeFont* font = nullptr;
  bool mirrored = false;  // the stage camera turned about its vertical axis
};

void DrawNode(Canvas& canvas, const DisplayNode& node, const Affine& parentToImage, float parentAlpha,
              const Context& context);

// From the space of node to the space of ancestor; none when ancestor is not above it.
std::optional<Affine> ToAncestor(const DisplayNode& node, const DisplayNode& ancestor) {
  Affine m;
  for (const DisplayNode* n = &node; n; n = n->parent()) {
    if (n == &ancestor) return m;
    m = m.Then(LocalToParent(*n));
  }
  return std::nullopt;
}

// A canvas for the children of a component with a mask: they show where the mask
// draws a pixel (an alpha above 0, as a stencil takes it), or only outside it when
// the mask is reversed. Masks nest: what an outer mask hides stays hidden. None
// when the mask is not inside the component.
std::optional<Canvas> MaskedCanvas(const Canvas& outer, const UIComponent& component, const Affine& componentToImage,
                                   const Context& context) {
  const UIObject* mask = component.mask();
  if (!mask || mask->destroyed()) return std::nullopt;
  const DisplayNode& maskNode = mask->displayObject();
  const DisplayNode* maskParent = maskNode.parent();
  const std::optional<Affine> parentToComponent =
      maskParent ? ToAncestor(*maskParent, component.displayObject()) : std::nullopt;
  if (!parentToComponent) return std::nullopt;
  engine::ImageRGBA8 shape(outer.image.width, outer.image.height);
  Canvas drawn(shape);
  DrawNode(drawn, maskNode, parentToComponent->Then(componentToImage), 1, context);
  auto coverage = std::make_shared<std::vector<uint8_t>>(shape.pixels.size() / 4);
  const bool reversed = component.reversedMask();
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x) {
      const bool inside = shape.At(x, shape.height - 1 - y)[3] > 0;
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(shape.width) + static_cast<size_t>(x);
      (*coverage)[i] = inside != reversed ? (outer.coverage ? (*outer.coverage)[i] : 255) : 0;
    }
  Canvas masked(outer.image);
  masked.coverage = std::move(coverage);
  masked.masks = outer.masks;
  masked.masks.push_back(&maskNode);
  return masked;
}

// The sprites of a wrapped scene object, as the UI camera shows them: the object's
// transform places it in the wrapper's space, one unit a stage pixel with y up (a
// sprite of 100 texels is one unit at scale 1); drawn back to front by sorting
// layer, order in layer, render queue, depth along the camera's view and scene
// order, tinted by renderer colour times the material's "_Color", filtered as the
// scene's sprites are. Inactive objects and disabled renderers draw nothing; the
// UI's alpha fades the model as a whole, and masks clip it when the wrapper asks
// for stencil clipping.
void DrawWrapped(Canvas& canvas, const SceneObjectWrapper& wrapper, const Affine& toImage, float alpha,
                 const Context& context) {
  engine::SceneObject* target = wrapper.wrapTarget();
  if (!target || target->destroyed() || alpha <= 0) return;
  constexpr float kPixelsPerUnit = 100;
  constexpr int kSpriteQueue = 3000;
  struct World {
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
  };
  struct Item {
    int layer = 0, order = 0, queue = 0;
    float distance = 0;
    size_t index = 0;
    engine::SpriteDraw draw;
  };
  std::vector<Item> items;
  std::map<const engine::Texture2D*, std::vector<uint8_t>> texels;  // premultiplied copies
  const float H = static_cast<float>(canvas.image.height);
  // Wrapper space (y up) to the compositor's pixels (from the image's bottom).
  auto toPixels = [&](engine::Vector3 p) {
    const engine::Vector2 at = toImage.Apply({p.x, -p.y});
    return engine::Vector2{at.x, H - at.y};
  };
  auto add = [&](const engine::SpriteRenderer& r, const World& w) {
    engine::Sprite* sprite = r.sprite();
    engine::Texture2D* texture = sprite ? sprite->texture() : nullptr;
    if (!texture || texture->image().empty()) return;
    const engine::ImageRGBA8& image = texture->image();
    const engine::Rect rect = sprite->rect();
    const int rx = std::clamp(static_cast<int>(std::floor(rect.x)), 0, image.width);
    const int ry = std::clamp(static_cast<int>(std::floor(rect.y)), 0, image.height);
    const int rw = std::clamp(static_cast<int>(std::lround(rect.width)), 0, image.width - rx);
    const int rh = std::clamp(static_cast<int>(std::lround(rect.height)), 0, image.height - ry);
    if (rw == 0 || rh == 0) return;
    engine::Color tint = r.color();
    const engine::Material* material = r.drawnMaterial();
    if (material && material->HasProperty("_Color")) {
      const engine::Color c = material->GetColor("_Color");
      tint = {tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a};
    }
    if (tint.a <= 0) return;
    const engine::Vector2 pivot = sprite->pivot();
    const float fx = r.flipX() ? -1.0f : 1.0f, fy = r.flipY() ? -1.0f : 1.0f;
    auto place = [&](float u, float v) {
      const engine::Vector3 local{fx * (u - pivot.x * static_cast<float>(rw)) / kPixelsPerUnit,
                                  fy * (v - pivot.y * static_cast<float>(rh)) / kPixelsPerUnit, 0};
      return toPixels(w.rotation.Rotate(engine::Vector3::Scale(local, w.scale)) + w.position);
    };
    const engine::Vector2 p00 = place(0, 0), p10 = place(static_cast<float>(rw), 0), p01 = place(0, static_cast<float>(rh));
    auto& copy = texels[texture];
    if (copy.empty()) engine::SpriteCompositor::Premultiply(image.pixels, copy);
    Item item;
    item.layer = engine::SortingLayers::ValueOf(r.sortingLayerName());
    item.order = r.sortingOrder();
    item.queue = material ? material->renderQueue() : kSpriteQueue;
    // The camera looks along +z, or along -z when turned for right to left.
    item.distance = context.mirrored ? -w.position.z : w.position.z;
    item.index = items.size();
    engine::SpriteDraw& d = item.draw;
    d.texels = copy.data() + (static_cast<size_t>(ry) * static_cast<size_t>(image.width) + static_cast<size_t>(rx)) * 4;
    d.stride = image.width * 4;
    d.width = rw;
    d.height = rh;
    d.a = (p10.x - p00.x) / static_cast<float>(rw);
    d.d = (p10.y - p00.y) / static_cast<float>(rw);
    d.b = (p01.x - p00.x) / static_cast<float>(rh);
    d.e = (p01.y - p00.y) / static_cast<float>(rh);
    d.c = p00.x;
    d.f = p00.y;
    d.tint = tint;
    items.push_back(item);
  };
  // World values handed down the tree as the scene's renderer makes them.
  auto walk = [&](auto& self, const engine::SceneObject& object, const World* parent) -> void {
    if (!object.activeSelf() || object.destroyed()) return;
    const engine::Transform& t = *object.transform();
    const World world =
        parent ? World{parent->rotation.Rotate(engine::Vector3::Scale(t.localPosition(), parent->scale)) + parent->position,
                       parent->rotation * t.localRotation(), engine::Vector3::Scale(parent->scale, t.localScale())}
               : World{t.localPosition(), t.localRotation(), t.localScale()};
    for (const auto& c : object.components())
      if (c->enabled())
        if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(c.get())) add(*sprite, world);
    for (const auto& child : object.children()) self(self, *child, &world);
  };
  walk(walk, *target, nullptr);
  if (items.empty()) return;
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;  // farther first
    return a.index < b.index;
  });

  // The pixels the sprites may touch, drawn apart and then laid over the canvas as
  // one picture.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Item& item : items) {
    const engine::SpriteDraw& d = item.draw;
    const double w = d.width, h = d.height;
    const std::pair<double, double> corners[] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& [u, v] : corners) {
      const auto x = static_cast<float>(d.a * u + d.b * v + d.c), y = static_cast<float>(d.d * u + d.e * v + d.f);
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
  const int x1 = std::min(canvas.image.width, static_cast<int>(std::ceil(maxX)) + 1);
  const int y1 = std::min(canvas.image.height, static_cast<int>(std::ceil(maxY)) + 1);
  if (x1 <= x0 || y1 <= y0) return;
  engine::ImageRGBA8 layer(x1 - x0, y1 - y0);
  std::vector<engine::SpriteDraw> draws;
  draws.reserve(items.size());
  for (const Item& item : items) {
    engine::SpriteDraw d = item.draw;
    d.c -= x0;
    d.f -= y0;
    draws.push_back(d);
  }
  engine::SpriteCompositor compositor(1);
  compositor.Draw(draws, layer);

  Canvas unclipped(canvas.image);
  Canvas& onto = wrapper.supportStencil ? canvas : unclipped;
  for (int ly = 0; ly < layer.height; ++ly)
    for (int lx = 0; lx < layer.width; ++lx) {
      const uint8_t* p = layer.At(lx, ly);
      if (p[3] == 0) continue;
      uint8_t straight[4];
      for (int k = 0; k < 3; ++k)
        straight[k] = static_cast<uint8_t>(std::min(255L, std::lround(p[k] * 255.0f / p[3])));
      straight[3] = p[3];
      onto.Blend(x0 + lx, canvas.image.height - 1 - (y0 + ly), straight, alpha);
    }
}

void DrawNode(Canvas& canvas, const DisplayNode& node, const Affine& parentToImage, float parentAlpha,
              const Context& context) {
  if (!node.visible) return;
  if (std::find(canvas.masks.begin(), canvas.masks.end(), &node) != canvas.masks.end()) return;
  const Affine toImage = LocalToParent(node).Then(parentToImage);
  float alpha = parentAlpha;
  const UIObject* owner = node.owner;
  if (owner) {
    alpha *= std::clamp(owner->alpha, 0.0f, 1.0f);
    if (auto* image = dynamic_cast<const Image*>(owner)) {
      if (image->texture()) {
        const float a = alpha * std::clamp(image->color.a, 0.0f, 1.0f);
        DrawTexture(canvas, *image->texture(), toImage, owner->width(), owner->height(), a, image->scale9Grid,
                    image->blendMode);
      }
    } else if (auto* loader = dynamic_cast<const Loader*>(owner)) {
      if (loader->texture())
        DrawTexture(canvas, *loader->texture(), toImage, owner->width(), owner->height(), alpha, std::nullopt);
    } else if (auto* field = dynamic_cast<const TextField*>(owner)) {
      // A field whose font is a file of its own (a package's font) draws with it.
      const std::shared_ptr<const FontFace> face = FontRegistry::GetFont(field->textFormat().font);
      const auto* own = dynamic_cast<const FreeTypeFont*>(face->metrics.get());
      if (own || context.font) DrawText(canvas, *field, toImage, alpha, own ? *own : *context.font);
    }
  } else if (auto* picture = dynamic_cast<const ImageNode*>(&node)) {
    // A graph's picture or render target, as large as its node.
    if (picture->texture())
      DrawTexture(canvas, *picture->texture(), toImage, node.size.x, node.size.y, alpha, std::nullopt,
                  picture->blendMode);
  } else if (auto* wrapper = dynamic_cast<const SceneObjectWrapper*>(&node)) {
    DrawWrapped(canvas, *wrapper, toImage, alpha, context);
  }
  const auto* component = dynamic_cast<const UIComponent*>(owner);
  std::optional<Canvas> masked = component ? MaskedCanvas(canvas, *component, toImage, context) : std::nullopt;
  Canvas& inner = masked ? *masked : canvas;
  for (const DisplayNode* child : node.children()) DrawNode(inner, *child, toImage, alpha, context);
}

}  // namespace

void StageRenderer::Draw(engine::ImageRGBA8& image, const DisplayNode& root, float stageWidth, float stageHeight,
                         const FreeTypeFont* font, bool mirrored) {
  if (image.width <= 0 || image.height <= 0 || stageWidth <= 0 || stageHeight <= 0) return;
  Canvas canvas(image);
  const float sx = image.width / stageWidth;
  const Affine toImage = mirrored ? Affine{-sx, 0, 0, image.height / stageHeight, static_cast<float>(image.width), 0}
                                  : Affine{sx, 0, 0, image.height / stageHeight, 0, 0};
  // The root stands for the stage itself: its own place is the image's origin.
  const Context context{font, mirrored};
  for (const DisplayNode* child : root.children()) DrawNode(canvas, *child, toImage, 1, context);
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
