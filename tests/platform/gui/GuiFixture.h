#pragma once
// A fresh engine and an empty UI registry per test, and a small package built into
// real bundles: a description bundle and a resource bundle with an atlas and the
// component descriptions.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"

namespace guitest {

// Package "Main" (id "mp01"): an atlas, a picture "star" in it, a button "Btn"
// (title field and icon loader), and a panel "Panel" holding a background, a title,
// the button as "n0" and a non-touchable overlay.
inline constexpr const char* kMainDescription = R"({
  "id": "mp01", "name": "Main",
  "items": [
    { "id": "a0", "name": "atlas0", "type": "atlas", "file": "atlas0" },
    { "id": "i1", "name": "star", "type": "image", "width": 16, "height": 16, "atlas": "a0", "rect": [16, 0, 16, 16] },
    { "id": "c1", "name": "Btn", "type": "component", "width": 100, "height": 40, "extension": "Button", "file": "Btn" },
    { "id": "c2", "name": "Panel", "type": "component", "width": 400, "height": 300, "file": "Panel" } ] })";

inline constexpr const char* kButtonXml = R"(<component size="100,40">
  <displayList>
    <text id="t0" name="title" xy="10,10" size="80,20" fontSize="20" text="ok"/>
    <loader id="l0" name="icon" xy="0,0" size="16,16"/>
  </displayList>
  <Button title="Go"/>
</component>)";

inline constexpr const char* kPanelXml = R"(<component size="400,300">
  <displayList>
    <image id="b0" name="bg" src="i1" xy="0,0" size="400,300"/>
    <text id="t1" name="title" xy="20,10" size="200,24" fontSize="24" text="Harbour" autoSize="both"/>
    <component id="n0" name="n0" src="c1" xy="150,200"/>
    <graph id="g0" name="overlay" xy="300,0" size="100,100" touchable="false"/>
  </displayList>
</component>)";

class GuiTest : public testing::Test {
 protected:
  GuiTest() {
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::Clear();
  }
  ~GuiTest() override {
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::Clear();
  }

  // Opens the two bundles of package Main; the description names its resources.
  static engine::AssetBundle* OpenDescription(const std::string& description = kMainDescription,
                                              const std::string& name = "ui/main") {
    engine::AssetBundleWriter writer(name);
    writer.AddText(std::string(gui::UIPackage::kDescriptionAsset), description);
    return engine::AssetBundle::LoadFromMemory(writer.ToBytes());
  }
  static engine::AssetBundle* OpenResources(const std::string& name = "ui/main_res") {
    engine::AssetBundleWriter writer(name);
    engine::ImageRGBA8 atlas(64, 32);
    writer.AddTexture("atlas0", atlas).AddText("Btn", kButtonXml).AddText("Panel", kPanelXml);
    return engine::AssetBundle::LoadFromMemory(writer.ToBytes());
  }
  gui::UIPackage* AddMain() { return gui::UIPackage::AddPackage(OpenDescription(), OpenResources()); }

  engine::Engine engine;
};

}  // namespace guitest
