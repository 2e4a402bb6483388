#pragma once
// A request to the worker queue and the notice it answers with.

#include <any>
#include <string>
#include <vector>

struct ThreadEvent {
  std::string Key;                // the request kind, one of the NotiConst names
  std::vector<std::any> evParams;
};

struct NotiData {
  NotiData() = default;
  NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
  std::string evName;
  std::any evParam;
};
