#pragma once
// A small scene for render tests: an engine with its own screen size, an
// orthographic main camera drawing into a render texture at one texel per pixel,
// and helpers for solid and patterned textures.

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/RenderTexture.h"
#include "tests/support/GoldenImage.h"

namespace engine::testing {

struct RenderScene {
  Engine engine;
  Camera* camera = nullptr;
  RenderTexture* target = nullptr;
  int width, height;

  // Sprites are 100 texels per unit; a camera size of height / 200 maps a texel to a pixel.
  RenderScene(int w, int h, Color background = Color::black()) : width(w), height(h) {
    auto* object = engine.CreateSceneObject("Main Camera");
    object->setTag("MainCamera");
    object->transform()->setPosition({0, 0, -10});
    camera = object->AddComponent<Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(static_cast<float>(h / 2) / 100.0f);
    camera->setBackgroundColor(background);
    target = engine.Adopt(std::make_unique<RenderTexture>(w, h, 24));
    camera->setTargetTexture(target);
  }

  Texture2D* Texture(int w, int h, const std::function<Color(int, int)>& pixel) {
    ImageRGBA8 image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.SetPixel(x, y, pixel(x, y));
    return engine.Adopt(std::make_unique<Texture2D>("t", std::move(image)));
  }
  Texture2D* Solid(int w, int h, Color c) {
    return Texture(w, h, [c](int, int) { return c; });
  }

  // A sprite whose bottom-left texel lands on pixel (px, py) while the camera sits at
  // the origin.
  SpriteRenderer* Place(const std::string& name, Texture2D* texture, float px, float py) {
    auto* sprite = engine.Adopt(std::make_unique<Sprite>(
        name, texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        Vector2{0, 0}));
    auto* object = engine.CreateSceneObject(name);
    object->transform()->setPosition({(px - static_cast<float>(width / 2)) / 100.0f,
                                      (py - static_cast<float>(height / 2)) / 100.0f, 0});
    auto* r = object->AddComponent<SpriteRenderer>();
    r->setSprite(sprite);
    return r;
  }

  const ImageRGBA8& Render() {
    camera->Render();
    return target->image();
  }
};

// Compares with tests/.../render/golden/<name>.png within a small per-channel
// tolerance (the bilinear paths may round differently on other machines; 0 asks for
// the same bytes).
inline void ExpectMatchesGolden(const ImageRGBA8& actual, const std::string& name, int tolerance = 2) {
  testsupport::ExpectMatchesGoldenFile(
      actual, std::filesystem::path(TESSARO_TEST_DATA_DIR) / "render" / "golden" / (name + ".png"), tolerance);
}

}  // namespace engine::testing
