#pragma once
// A named resource path the scripts register with the game manager.

#include <string>

namespace Tessaro {

class ObjRes {
 public:
  ObjRes(std::string name, std::string path) : Name(std::move(name)), Path(std::move(path)) {}
  std::string Name;
  std::string Path;
};

}  // namespace Tessaro
