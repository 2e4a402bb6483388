#include "ui/BlurBox.h"

#include <algorithm>
#include <memory>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/render/Graphics.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/ShaderRegistry.h"

engine::Material* BlurBox::material() {
  if (!BlurBoxMaterial && !BlurBoxShader.empty())
    BlurBoxMaterial = engine::Engine::Get().Adopt(std::make_unique<engine::Material>(BlurBoxShader));
  return BlurBoxMaterial.get();
}

void BlurBox::Start() {
  BlurBoxShader = engine::ShaderRegistry::Instance().Find(shaderUrl) ? shaderUrl : std::string();
  if (!engine::SystemInfo::supportsImageEffects() || BlurBoxShader.empty()) setEnabled(false);
}

void BlurBox::OnDisable() {
  if (BlurBoxMaterial) {
    engine::Engine::Get().DestroyImmediate(BlurBoxMaterial.get());
    BlurBoxMaterial = nullptr;
  }
}

void BlurBox::FourTapCone(engine::RenderTexture* source, engine::RenderTexture* dest, int iteration) {
  const float o = static_cast<float>(iteration) * BlurSize + 0.5f;
  engine::Graphics::BlitMultiTap(source, dest, material(), {{-o, -o}, {-o, o}, {o, o}, {o, -o}});
}

void BlurBox::DownSample4x(engine::RenderTexture* source, engine::RenderTexture* dest) {
  engine::Graphics::BlitMultiTap(source, dest, material(), {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
}

void BlurBox::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  if (BlurSize == 0 || BlurBoxShader.empty() || !material()) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // At least one pixel, however small the camera's image.
  const int w = std::max(1, source->width() / 8), h = std::max(1, source->height() / 8);
  engine::RenderTexture* buffer = engine::RenderTexture::GetTemporary(w, h, 0);
  DownSample4x(source, buffer);
  for (int i = 0; i < 2; ++i) {
    engine::RenderTexture* next = engine::RenderTexture::GetTemporary(w, h, 0);
    FourTapCone(buffer, next, i);
    engine::RenderTexture::ReleaseTemporary(buffer);
    buffer = next;
  }
  engine::Graphics::Blit(buffer, destination);
  engine::RenderTexture::ReleaseTemporary(buffer);
}
