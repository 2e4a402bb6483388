/*
 * Numbers the race events and pairs each number with the name under which the Lua bindings publish
 * it.
 */
#pragma once
// The race events the cars send to the scripts. Negative values are the events of
// the scripts' hook flags.

#include <array>
#include <string_view>
#include <utility>

// A new value also needs a table row and a larger array size. A size without its row would leave
// an entry with an empty name and value 0, the same as sudu.
enum class RacingEventType : int {
  update = -8,
  handleAI = -7,
  triggerEnterExFunc = -6,
  collisionEnterExFunc = -5,
  // Spelled differently from the track's flag fixedUpdateExFunc, and scripts look it up by this
  // spelling.
  fixUpdateExFunc = -4,
  triggerEnter = -3,
  collisionEnter = -2,
  fixedUpdate = -1,
  sudu = 0,
  huohua = 1,
  zhuangji = 2,
  // Carries the distance covered so far, not the gain of one step.
  licheng = 3,
  xueLiang = 4,
  jieshu = 5,
  jiazai = 6,
  zhuanghui = 7,
  jiansu = 8,
  daoju = 9,
  yidong = 10,
  xuetiao = 11,
};

// Every value with its name, in value order.
inline constexpr std::array<std::pair<std::string_view, RacingEventType>, 20> kRacingEventTypes{{
    {"update", RacingEventType::update},
    {"handleAI", RacingEventType::handleAI},
    {"triggerEnterExFunc", RacingEventType::triggerEnterExFunc},
    {"collisionEnterExFunc", RacingEventType::collisionEnterExFunc},
    {"fixUpdateExFunc", RacingEventType::fixUpdateExFunc},
    {"triggerEnter", RacingEventType::triggerEnter},
    {"collisionEnter", RacingEventType::collisionEnter},
    {"fixedUpdate", RacingEventType::fixedUpdate},
    {"sudu", RacingEventType::sudu},
    {"huohua", RacingEventType::huohua},
    {"zhuangji", RacingEventType::zhuangji},
    {"licheng", RacingEventType::licheng},
    {"xueLiang", RacingEventType::xueLiang},
    {"jieshu", RacingEventType::jieshu},
    {"jiazai", RacingEventType::jiazai},
    {"zhuanghui", RacingEventType::zhuanghui},
    {"jiansu", RacingEventType::jiansu},
    {"daoju", RacingEventType::daoju},
    {"yidong", RacingEventType::yidong},
    {"xuetiao", RacingEventType::xuetiao},
}};
