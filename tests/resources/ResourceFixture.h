#pragma once
// A running engine with a component hosting the resource manager's parts, bundle
// folders in a temporary directory and builders for tiny bundles and manifests.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/engine/assets/AssetBundleSystem.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/detail/ResourceCore.h"
#include "tests/support/TempDir.h"

namespace restest {

class Host : public engine::Component {
 public:
  Tessaro::ResourceCore core{*this};
};

struct ResourceFixture : testing::Test {
  testsupport::TempDir dir;
  engine::Engine engine{Info()};
  Host* host = engine.CreateSceneObject("host")->AddComponent<Host>();
  Tessaro::ResourceCore& core = host->core;
  Tessaro::BundleRegistry& registry = core.registry();
  Tessaro::AssetRequests& assets = core.assets();

  engine::ApplicationInfo Info() const {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    return info;
  }
  std::string Packaged() const { return dir.str() + "/streaming/"; }
  std::string Downloaded() const { return dir.str() + "/persistent/StreamingAssets/"; }

  // A bundle holding one template per name (named after the bundle's last segment
  // when no names are given) and a text asset "text".
  void Bundle(const std::string& name, std::vector<std::string> templates = {}, const std::string& root = "") {
    engine::AssetBundleWriter w(name);
    if (templates.empty()) templates.push_back(name.substr(name.rfind('/') + 1));
    for (auto& t : templates) w.AddTemplate(t, {{"name", t}});
    w.AddText("text", "from " + (root.empty() ? std::string("packaged") : std::string("downloaded")));
    ASSERT_TRUE(w.WriteTo((root.empty() ? Packaged() : root) + name));
  }
  // The manifest bundle: each entry is a bundle name with its full dependency list.
  void Manifest(const std::vector<std::pair<std::string, std::vector<std::string>>>& bundles,
                const std::string& root = "") {
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (auto& [name, deps] : bundles) entries.push_back({name, engine::Hash128::Compute(name), deps, deps});
    engine::AssetBundleWriter w("StreamingAssets");
    w.AddManifest(entries);
    ASSERT_TRUE(w.WriteTo((root.empty() ? Packaged() : root) + "StreamingAssets"));
  }
  void Initialize() {
    bool done = false;
    core.Initialize("StreamingAssets", std::function<void()>([&] { done = true; }));
    ASSERT_TRUE(TickUntil([&] { return done; }));
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(0.02f);
  }
  bool TickUntil(const std::function<bool()>& condition, int frames = 500) {
    for (int i = 0; i < frames && !condition(); ++i) Tick();
    return condition();
  }
  // The reference count of an open bundle, or -100 when it is not recorded.
  int Count(const std::string& name) {
    auto* info = registry.FindOpen(name);
    return info ? info->m_ReferencedCount : -100;
  }
  bool EngineHasOpen(const std::string& name) { return engine::AssetBundle::Find(name) != nullptr; }
  uint64_t Opens() { return engine::AssetBundleSystem::Get().openCount(); }

  // Loads templates and records the answer.
  struct Answer {
    bool called = false;
    engine::AssetBundle* bundle = nullptr;
    std::vector<engine::Object*> objects;
    std::string url;
  };
  Tessaro::BundleLoadCallback Into(Answer& a, std::vector<std::string>* order = nullptr, std::string tag = "") {
    return [&a, order, tag](engine::AssetBundle* b, const Tessaro::ObjectArray& objects, const std::string& url) {
      a.called = true;
      a.bundle = b;
      a.objects = objects;
      a.url = url;
      if (order) order->push_back(tag);
    };
  }
};

}  // namespace restest
