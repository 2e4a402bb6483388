/*
 * Holds message names as compile-time views of string literals, valid for the whole run, so code
 * can share one spelling of each.
 */
#pragma once
// Names of the framework's facade messages.

#include <string_view>

struct NotiConst {
  static constexpr std::string_view START_UP = "StartUp";
  static constexpr std::string_view DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr std::string_view UPDATE_MESSAGE = "UpdateMessage";
  static constexpr std::string_view UPDATE_EXTRACT = "UpdateExtract";
  static constexpr std::string_view UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr std::string_view UPDATE_PROGRESS = "UpdateProgress";
};
