/*
 * Lets a UI test decide when a template request is answered. Code under test asks PrefabSource for
 * a uri, the shelf queues the request, and nothing comes back until the test calls Complete or
 * CompleteAll, so the test can act in between. A template is looked up when the request is
 * answered, so it may be added after it was asked for.
 */
#pragma once
// A fresh engine and stage per test, the library's registrations, and a template
// source that answers when the test says so (as the resource manager answers on a
// later frame).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/Window.h"
#include "ui/Registration.h"
#include "ui/TemplateLoader.h"

namespace uitest {

class TemplateShelf {
 public:
  TemplateShelf() {
    Tessaro::PrefabSource::Install([this](std::string_view uri, Tessaro::PrefabSource::Callback done) {
      pending_.push_back({std::string(uri), std::move(done)});
    });
  }
  ~TemplateShelf() { Tessaro::PrefabSource::Install(nullptr); }

  engine::SceneObject* Add(const std::string& uri, std::unique_ptr<engine::SceneObject> original) {
    auto* raw = original.get();
    // The shelf owns the template; adding the same uri again destroys the earlier one and leaves
    // its returned pointer dangling.
    templates_[uri] = std::move(original);
    return raw;
  }
  size_t pendingCount() const { return pending_.size(); }
  // Answers the request at that place in the queue (oldest first).
  void Complete(size_t index = 0) {
    // Taken off the queue before the callback runs, since the callback may request more and grow
    // pending_. A bad index throws from at(); an unknown uri answers null.
    auto request = std::move(pending_.at(index));
    pending_.erase(pending_.begin() + static_cast<long>(index));
    auto it = templates_.find(request.uri);
    if (request.done) request.done(it == templates_.end() ? nullptr : it->second.get());
  }
  void CompleteAll() {
    while (!pending_.empty()) Complete(0);
  }

 private:
  struct Request {
    std::string uri;
    Tessaro::PrefabSource::Callback done;
  };
  std::map<std::string, std::unique_ptr<engine::SceneObject>> templates_;
  std::vector<Request> pending_;
};

class UiTest : public testing::Test {
 protected:
  UiTest() {
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::Clear();
    Tessaro::RegisterUiComponents();
    engine.application().info().screenWidth = 800;
    engine.application().info().screenHeight = 600;
  }
  ~UiTest() override {
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::Clear();
  }

  template <typename T>
  T* Keep(std::unique_ptr<T> object) {
    return static_cast<T*>(gui::Stage::inst().Keep(std::move(object)));
  }

  // Destroyed in reverse order: the shelf unhooks itself and frees its templates while the engine
  // still lives, and the log outlasts both.
  engine::LogCapture log;
  engine::Engine engine;
  TemplateShelf shelf;
};

}  // namespace uitest
