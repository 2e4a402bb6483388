/*
 * Draws one camera's view of the scene into an RGBA image on the CPU. DrawView walks the object
 * tree with a Collector, which turns sprites into texel-to-pixel maps and meshes with a registered
 * kernel into kernel items, then sorts the items and draws them in that order. The compositor and
 * the premultiplied texture copies sit in an engine service and are shared by successive views.
 * Sprite items point into those copies, so the copies must stay unchanged until the last draw of
 * the view.
 */
#include "platform/engine/render/CpuRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineService.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/ShaderRegistry.h"
#include "platform/engine/render/SpriteCompositor.h"

namespace engine {

namespace {

constexpr float kPixelsPerUnit = 100;
constexpr int kSpriteQueue = 3000;  // transparent, where sprites draw without a material

// hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
int DefaultThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4); }

struct PremultipliedTexture {
  std::vector<uint8_t> straight, premultiplied;
};

class Compositor final : public Object {
 public:
  Compositor() : Object("CpuRenderer") {}
  std::string_view className() const override { return "CpuRenderer"; }
  SpriteCompositor compositor{DefaultThreads()};
  // Premultiplied copies of the textures drawn, kept between frames with the
  // straight pixels they were made from: remade only when those changed.
  std::map<const Texture2D*, PremultipliedTexture> texels;
};

struct Item {
  int layer = 0, order = 0, queue = 0;
  float distance = 0;
  size_t sceneIndex = 0;
  // One of the two.
  SpriteDraw sprite;
  const ShaderKernel* kernel = nullptr;
  const Material* material = nullptr;
};

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Collector {
 public:
  Collector(const Camera& camera, bool atOrigin, PixelRect clip, std::map<const Texture2D*, PremultipliedTexture>& textures)
      : camera_(camera), projection_(camera.projection()), clip_(clip), textures_(textures) {
    // The image then begins at the camera's corner, so the rectangle's offset is taken off: with
    // rect x 0.5 on an 800 pixel target, screen x 500 lands at image x 100.
    if (atOrigin) {
      const auto* target = camera.targetTexture();
      originX_ = camera.rect().x * static_cast<float>(target ? target->width() : Screen::width());
      originY_ = camera.rect().y * static_cast<float>(target ? target->height() : Screen::height());
    }
  }

  // World values are handed down the tree, each made from its parent's with the
  // same steps Transform takes (so the same floats), once per object instead of
  // once per ancestor per query.
  struct World {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };

  void Walk(SceneObject& object, const World* parent = nullptr) {
    if (!object.activeSelf() || object.destroyed()) return;
    const Transform& t = *object.transform();
    // The parent's scale and rotation act on the child's local position before the parent's
    // position is added: an unrotated parent of scale 2 at x = 10 puts a child at local x = 3 at
    // 16.
    const World world = parent ? World{parent->rotation.Rotate(Vector3::Scale(t.localPosition(), parent->scale)) +
                                           parent->position,
                                       parent->rotation * t.localRotation(), Vector3::Scale(parent->scale, t.localScale())}
                               : World{t.localPosition(), t.localRotation(), t.localScale()};
    // The layer decides for this object alone; its children are walked even when it is masked out.
    if (camera_.Sees(object.layer()))
      for (auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(c.get()))
          AddSprite(*sprite, world);
        else if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get()))
          AddQuad(*mesh, world);
      }
    for (size_t i = 0; i < object.children().size(); ++i) Walk(*object.children()[i], &world);
  }

  std::vector<Item>& items() { return items_; }

 private:
  Vector3 ToImage(Vector3 world) const {
    Vector3 s = projection_.ToScreen(world);
    return {s.x - originX_, s.y - originY_, s.z};
  }

  bool InFront(float z) const { return camera_.orthographic() || z >= camera_.nearClipPlane(); }

  // Wholly outside the clip, with a pixel to spare: such a sprite could not touch a
  // pixel, so it is neither sorted nor handed on.
  bool Outside(Vector3 p00, Vector3 p10, Vector3 p01) const {
    // The fourth corner follows from the other three, just as the map AddSprite builds from them
    // makes the sprite a parallelogram.
    const float p11x = p10.x + p01.x - p00.x, p11y = p10.y + p01.y - p00.y;
    const float x0 = std::min({p00.x, p10.x, p01.x, p11x}), x1 = std::max({p00.x, p10.x, p01.x, p11x});
    const float y0 = std::min({p00.y, p10.y, p01.y, p11y}), y1 = std::max({p00.y, p10.y, p01.y, p11y});
    return x1 < static_cast<float>(clip_.x) - 1 || y1 < static_cast<float>(clip_.y) - 1 ||
           x0 > static_cast<float>(clip_.x + clip_.width) + 1 || y0 > static_cast<float>(clip_.y + clip_.height) + 1;
  }

  const uint8_t* Premultiplied(const Texture2D& texture) {
    auto& slot = textures_[&texture];
    // The pixels are compared in full, so once per view is enough for a texture that many sprites
    // share. Comparing contents also covers a new texture allocated at an old one's address.
    if (std::find(done_.begin(), done_.end(), &texture) == done_.end()) {
      const auto& pixels = texture.image().pixels;
      if (slot.straight != pixels) {
        slot.straight = pixels;
        SpriteCompositor::Premultiply(pixels, slot.premultiplied);
      }
      done_.push_back(&texture);
    }
    // The pointer outlasts later insertions, since map nodes do not move, and Prune spares it
    // because the texture is in done_.
    return slot.premultiplied.data();
  }

 public:
  // Storage of textures not drawn this time goes.
  void Prune() {
    for (auto it = textures_.begin(); it != textures_.end();)
      it = std::find(done_.begin(), done_.end(), it->first) == done_.end() ? textures_.erase(it) : std::next(it);
  }

 private:

  void Common(Item& item, const Renderer& r, const World& world, int defaultQueue) {
    item.layer = SortingLayers::ValueOf(r.sortingLayerName());
    item.order = r.sortingOrder();
    const Material* m = r.drawnMaterial();
    item.queue = m ? m->renderQueue() : defaultQueue;
    // Depth of the object's position along the view direction, not its straight distance from the
    // camera.
    item.distance = ToImage(world.position).z;
    // Rises with the walk and is unique among the kept items, so it settles ties in the sort by
    // scene order.
    item.sceneIndex = items_.size();
  }

  void AddSprite(SpriteRenderer& r, const World& w) {
    Sprite* sprite = r.sprite();
    Texture2D* texture = sprite ? sprite->texture() : nullptr;
    if (!texture || texture->image().empty()) return;
    const ImageRGBA8& image = texture->image();
    const Rect rect = sprite->rect();
    // Start and size are cut to the image so that the rectangle never leaves it: with an image
    // width of 64, x = 60 and width 10 leave rw = 4.
    const int rx = std::clamp(static_cast<int>(std::floor(rect.x)), 0, image.width);
    const int ry = std::clamp(static_cast<int>(std::floor(rect.y)), 0, image.height);
    const int rw = std::clamp(static_cast<int>(std::lround(rect.width)), 0, image.width - rx);
    const int rh = std::clamp(static_cast<int>(std::lround(rect.height)), 0, image.height - ry);
    if (rw == 0 || rh == 0) return;

    // Texel (u, v) of the rectangle sits at local ((u - pivot) / ppu), mirrored by the flips.
    const Vector2 pivot = sprite->pivot();
    const float sx = r.flipX() ? -1.0f : 1.0f, sy = r.flipY() ? -1.0f : 1.0f;
    // The pivot is a fraction of the rectangle, and the flips mirror around it. At 100 texels per
    // unit, width 200 and pivot 0.5, u = 0 gives -1 and u = 200 gives 1; flipped, the two trade
    // places.
    auto local = [&](float u, float v) {
      return Vector3{sx * (u - pivot.x * static_cast<float>(rw)) / kPixelsPerUnit,
                     sy * (v - pivot.y * static_cast<float>(rh)) / kPixelsPerUnit, 0};
    };
    // The object's world values, applied as TransformPoint does.
    auto world = [&](Vector3 l) { return w.rotation.Rotate(Vector3::Scale(l, w.scale)) + w.position; };
    const Vector3 p00 = ToImage(world(local(0, 0)));
    const Vector3 p10 = ToImage(world(local(static_cast<float>(rw), 0)));
    const Vector3 p01 = ToImage(world(local(0, static_cast<float>(rh))));
    // In perspective a sprite is dropped whole when one of these corners is nearer than the near
    // plane; it is not cut.
    if (!InFront(p00.z) || !InFront(p10.z) || !InFront(p01.z)) return;
    if (Outside(p00, p10, p01)) return;

    Item item;
    Common(item, r, w, kSpriteQueue);
    SpriteDraw& d = item.sprite;
    // Bytes to the rectangle's first texel: for an image 64 wide and a start of (8, 2), (2 * 64 +
    // 8) * 4 = 544. The stride stays that of the whole image.
    d.texels = Premultiplied(*texture) + (static_cast<size_t>(ry) * static_cast<size_t>(image.width) + static_cast<size_t>(rx)) * 4;
    d.stride = image.width * 4;
    d.width = rw;
    d.height = rh;
    // Pixels moved per texel along the width, then along the height: 50 texels spanning 100 pixels
    // give 2. The early return on an rw or rh of 0 keeps these divisors above zero.
    d.a = (p10.x - p00.x) / rw;
    d.d = (p10.y - p00.y) / rw;
    d.b = (p01.x - p00.x) / rh;
    d.e = (p01.y - p00.y) / rh;
    d.c = p00.x;
    d.f = p00.y;
    Color tint = r.color();
    if (const Material* m = r.drawnMaterial(); m && m->HasProperty("_Color")) tint = Multiply(tint, m->GetColor("_Color"));
    d.tint = tint;
    if (tint.a <= 0) return;
    items_.push_back(item);
  }

  void AddQuad(MeshRenderer& r, const World& w) {
    const Material* m = r.drawnMaterial();
    const ShaderKernel* kernel = m ? ShaderRegistry::Instance().Find(m->shader()) : nullptr;
    // Without a material or a registered kernel a mesh draws nothing. Its place in the world
    // affects only the sort; the kernel call passes the image and the material, no position.
    if (!kernel) return;
    Item item;
    Common(item, r, w, Material::kDefaultRenderQueue);
    item.kernel = kernel;
    item.material = m;
    items_.push_back(item);
  }

  const Camera& camera_;
  const Camera::Projection projection_;
  const PixelRect clip_;
  float originX_ = 0, originY_ = 0;
  std::vector<Item> items_;
  std::map<const Texture2D*, PremultipliedTexture>& textures_;
  std::vector<const Texture2D*> done_;
};

}  // namespace

void CpuRenderer::DrawView(const Camera& camera, ImageRGBA8& image, bool atOrigin) {
  auto& service = EngineService<Compositor>::Get();
  PixelRect clip{0, 0, image.width, image.height};
  // A target may be larger than the camera's rectangle, so drawing is confined to that part; with
  // atOrigin the whole image belongs to the view.
  if (!atOrigin) {
    clip = {static_cast<int>(std::lround(camera.rect().x * static_cast<float>(image.width))),
            static_cast<int>(std::lround(camera.rect().y * static_cast<float>(image.height))), camera.pixelWidth(),
            camera.pixelHeight()};
  }
  Collector collector(camera, atOrigin, clip, service.texels);
  for (auto& root : Engine::Get().roots()) collector.Walk(*root);
  collector.Prune();
  auto& items = collector.items();
  if (items.empty()) return;
  std::vector<uint32_t> drawOrder(items.size());
  for (uint32_t i = 0; i < drawOrder.size(); ++i) drawOrder[i] = i;
  std::sort(drawOrder.begin(), drawOrder.end(), [&items](uint32_t i, uint32_t j) {
    const Item& a = items[i];
    const Item& b = items[j];
    // Layer outweighs order, order outweighs queue and queue outweighs distance. With the first
    // three equal, an item at distance 10 is drawn before one at 4, so the nearer lands on top.
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;  // farther first
    return a.sceneIndex < b.sceneIndex;
  });

  auto& compositor = service.compositor;
  // Runs of sprites go to the compositor together; a kernel item draws in between.
  std::vector<SpriteDraw> run;
  run.reserve(items.size());
  for (const uint32_t index : drawOrder) {
    const Item& item = items[index];
    if (!item.kernel) {
      run.push_back(item.sprite);
      continue;
    }
    // Earlier sprites must be in the image before the kernel works on it, and the run is emptied
    // so they are not drawn twice. Sprite, sprite, kernel, sprite becomes a draw of two, the
    // kernel, then a draw of one.
    compositor.Draw(run, image, clip);
    run.clear();
    (*item.kernel)(KernelCall{&image, &image, item.material, {}});
  }
  // Sprites sorted after the last kernel item are still waiting in the run.
  compositor.Draw(run, image, clip);
}

ImageRGBA8 CpuRenderer::Capture(const Camera& camera) {
  ImageRGBA8 image(std::max(1, camera.pixelWidth()), std::max(1, camera.pixelHeight()));
  const Color bg = camera.backgroundColor();
  // Clamping keeps values above 1 from wrapping around in the byte; 0.5 becomes 127.5 and rounds
  // to 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const uint8_t px[4] = {byte(bg.r), byte(bg.g), byte(bg.b), byte(bg.a)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) std::copy(px, px + 4, image.pixels.begin() + static_cast<std::ptrdiff_t>(i));
  DrawView(camera, image, true);
  // The screen has no alpha channel: what reaches it is seen as opaque.
  if (!camera.targetTexture())
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

// The compositor is shared, so the count holds for the views of all cameras.
void CpuRenderer::SetThreads(int threads) { EngineService<Compositor>::Get().compositor.setThreads(threads); }

}  // namespace engine
