#include "ui/package/ExUIPackage.h"

#include <algorithm>
#include <exception>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/UIPackage.h"
#include "resources/BundleUri.h"

namespace Tessaro {

std::map<std::string, int>& ExUIPackage::_packageRefs() {
  static std::map<std::string, int> refs;
  return refs;
}

void ExUIPackage::AddPackage(const std::string& fileName, bool hasRes) {
  // The package's name is the description's, which scripts pass as the file name;
  // a package already loaded keeps its open bundles.
  if (IsLoaded(fileName)) return;
  try {
    std::string bundleName = "ui/" + fileName;
    std::transform(bundleName.begin(), bundleName.end(), bundleName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    engine::AssetBundle* description = Util::LoadABFromFile(bundleName);
    if (!description) {
      engine::Log::Error("ab包：" + fileName + "不存在，请检查！");
      return;
    }
    engine::AssetBundle* resources = nullptr;
    if (hasRes) {
      resources = Util::LoadABFromFile(bundleName + "_res");
      if (!resources) engine::Log::Error("ab包：" + fileName + "_res 不存在，请检查！");
    }
    if (!gui::UIPackage::AddPackage(description, resources ? resources : description)) {
      // Nothing holds the bundles now: let them go, so a later add can open them.
      description->Unload(true);
      if (resources) resources->Unload(true);
    }
  } catch (const std::exception& e) {
    engine::Log::Error("加载ab包：" + fileName + "报错");
    engine::Log::Error(e.what());
  }
}

void ExUIPackage::Retain(const std::string& pkgName) { ++_packageRefs()[pkgName]; }

bool ExUIPackage::Release(const std::string& pkgName) {
  auto it = _packageRefs().find(pkgName);
  if (it == _packageRefs().end()) return false;
  if (--it->second <= 0) {
    it->second = 0;
    return true;
  }
  return false;
}

bool ExUIPackage::IsLoaded(const std::string& pkgName) { return gui::UIPackage::GetByName(pkgName) != nullptr; }

gui::UIObject* ExUIPackage::CreateObject(const std::string& pkgName, const std::string& resName) {
  Retain(pkgName);
  gui::UIObject* object = gui::UIPackage::CreateObject(pkgName, resName);
  if (!object) Release(pkgName);
  return object;
}

bool ExUIPackage::RemovePackage(const std::string& pkgName, bool clear) {
  if (clear) {
    if (auto it = _packageRefs().find(pkgName); it != _packageRefs().end()) it->second = 0;
  } else if (!Release(pkgName)) {
    return false;
  }
  // Success also when the toolkit did not know the package.
  if (IsLoaded(pkgName)) gui::UIPackage::RemovePackage(pkgName);
  return true;
}

void ExUIPackage::RemovePackageAll(const std::vector<std::string>& ignores, bool) {
  // The toolkit's list is live: a removal shortens it, so the index stays.
  for (int i = 0; i < gui::UIPackage::GetPackageCount();) {
    const std::string name = gui::UIPackage::GetPackageAt(i)->name();
    if (name.find("&res") != std::string::npos || std::find(ignores.begin(), ignores.end(), name) != ignores.end()) {
      ++i;
      continue;
    }
    if (auto it = _packageRefs().find(name); it != _packageRefs().end()) it->second = 0;
    const int before = gui::UIPackage::GetPackageCount();
    gui::UIPackage::RemovePackage(name);
    if (gui::UIPackage::GetPackageCount() == before) ++i;  // never loops on one that stays
  }
}

}  // namespace Tessaro
