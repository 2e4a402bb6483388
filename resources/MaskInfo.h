#pragma once
// A mask configuration the scripts register with the game manager.

#include <string>

class MaskInfo {
 public:
  MaskInfo(std::string cn_name, std::string name, std::string path)
      : cn_name(std::move(cn_name)), name(std::move(name)), path(std::move(path)) {}
  std::string cn_name;  // display name
  std::string name;
  std::string path;
};
