#include "framework/debug/Fps.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "framework/startup/AppFacade.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/render/RenderLoop.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/core/Transform.h"

std::pair<int64_t, int64_t> Fps::ScriptHeap() {
  // Lua reports one figure, the memory in use; the heap is no larger than that.
  auto* lua = AppFacade::Instance().GetManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
  if (!lua || !lua->hasState()) return {0, 0};
  const int64_t kb = lua_gc(lua->state().raw(), LUA_GCCOUNT, 0);
  return {kb, kb};
}

void Fps::Start() { m_gsProfileInfo = engine::GuiStyle{}; }

void Fps::OnEnable() { engine::RenderLoop::Get(); }

void Fps::Update() {
  auto& engine = engine::Engine::Get();
  const float smooth = engine.time().smoothDeltaTime;
  m_FPS = std::isfinite(smooth) && smooth > 0 ? 1.0f / smooth : 0.0f;  // the first frames may have no delta

  const auto& info = engine.application().info();
  const engine::Vector3 p = transform()->position();
  const auto memory = engine::MemoryStats::Read();
  const auto heap = ScriptHeap();

  std::string& s = m_sbDProfileInfo;
  s.clear();
  fmt::format_to(std::back_inserter(s), "Screen DPI: {:.0f}\n", info.screenDpi);
  fmt::format_to(std::back_inserter(s), "GraphicsDeviceType: {}\n", engine::SystemInfo::graphicsDeviceType);
  fmt::format_to(std::back_inserter(s), "GraphicsDeviceName: {}\n", engine::SystemInfo::graphicsDeviceName);
  fmt::format_to(std::back_inserter(s), "Resolution: {}x{}\n", info.screenWidth, info.screenHeight);
  fmt::format_to(std::back_inserter(s), "TextureLimit: {}\n", engine::QualitySettings::masterTextureLimit);
  fmt::format_to(std::back_inserter(s), "AntiAliasing: {}\n", engine::QualitySettings::antiAliasing);
  fmt::format_to(std::back_inserter(s), "AnisFiltering: {}\n", engine::QualitySettings::anisotropicFiltering);
  fmt::format_to(std::back_inserter(s), "ColorSpace: {}\n", engine::QualitySettings::activeColorSpace);
  fmt::format_to(std::back_inserter(s), "AmbientSource: {}\n", engine::RenderSettings::ambientMode);
  fmt::format_to(std::back_inserter(s), "FPS: {:.2f}\n", m_FPS);
  fmt::format_to(std::back_inserter(s), "Position: ({:.2f}, {:.2f}, {:.2f}))\n", p.x, p.y, p.z);
  fmt::format_to(std::back_inserter(s), "ReservedMemory(KB): {}\n", memory.totalReserved >> 10);
  fmt::format_to(std::back_inserter(s), "AllocatedMemory(KB): {}\n", memory.totalAllocated >> 10);
  fmt::format_to(std::back_inserter(s), "UnusedReservedMemory(KB): {}\n", memory.totalUnusedReserved >> 10);
  fmt::format_to(std::back_inserter(s), "ScriptHeapSize(KB): {}\n", heap.first);
  fmt::format_to(std::back_inserter(s), "ScriptHeapUsed(KB): {}\n", heap.second);
}

void Fps::OnGUI() {
  const auto& info = engine::Engine::Get().application().info();
  m_gsProfileInfo.background = m_background;
  m_gsProfileInfo.textColor = m_TextColor;
  m_gsProfileInfo.fontSize = m_fontSize * info.screenWidth / 840;
  engine::Gui::Label(engine::Rect{4, 4, static_cast<float>(info.screenWidth / 5), static_cast<float>(info.screenHeight / 4)},
                     m_sbDProfileInfo, m_gsProfileInfo);
}

void Fps::Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) {
  if (auto it = fields.find("m_fontSize"); it != fields.end() && it->is_number_integer()) m_fontSize = it->get<int>();
  if (auto it = fields.find("m_background"); it != fields.end() && it->is_string())
    m_background = assets.Resolve(it->get<std::string>());
}
