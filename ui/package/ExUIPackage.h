#pragma once
// Scripts' entry to UI packages: opens a package's bundles ("ui/" + the file name in
// lower case, and its "_res" resource bundle) and hands them to the toolkit, creates
// objects while counting the live objects of each package, and removes a package
// when its count falls to 0, at once (clear), or with every other package on a
// screen change (RemovePackageAll). Counts are kept by package name and never go
// below 0; an entry, once made, stays. Adding a package that is already loaded does
// nothing; removing a package unloads the bundles it was made from, so it can be
// added again. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace gui {
class UIObject;
}

namespace Tessaro {

class ExUIPackage {
 public:
  static void AddPackage(const std::string& fileName, bool hasRes = true);
  static void Retain(const std::string& pkgName);
  // False without an entry; else one less, and true when that reaches 0.
  static bool Release(const std::string& pkgName);
  static bool IsLoaded(const std::string& pkgName);
  static gui::UIObject* CreateObject(const std::string& pkgName, const std::string& resName);
  static bool RemovePackage(const std::string& pkgName, bool clear = false);
  // Keeps packages whose name holds "&res" and those in ignores.
  static void RemovePackageAll(const std::vector<std::string>& ignores, bool allowDestroyingAssets = true);

  static std::map<std::string, int>& _packageRefs();
};

}  // namespace Tessaro
