/*
 * Turns text from templates into object pointers and ease curves. ResolveObjectPath walks the
 * scene tree, while ReadEase accepts a name, through ParseEase, or a number, both answered from
 * one table.
 */
#include "world/anim/ObjectPath.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"

namespace world {

engine::SceneObject* ResolveObjectPath(engine::SceneObject* from, std::string_view path) {
  engine::SceneObject* at = from;
  // Upward steps count at the front alone: "../../a" goes up twice and then looks for child "a".
  // Climbing past the root makes at null and ends the walk.
  while (at && path.starts_with("../")) {
    at = at->parent();
    path.remove_prefix(3);
  }
  if (at && path == "..") return at->parent();
  if (!at || path.empty() || path == ".") return at;
  // For "a/b" the first round finds "a" and leaves "b", the second finds "b". A ".." after a name
  // is looked up as a child's name.
  while (at && !path.empty()) {
    auto slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    at = at->FindChild(name);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

namespace {
using engine::Ease;
// The position is the curve's number in templates: 0 is Linear, 6 is InOutQuad, 30 is InOutBounce.
// Reordering the rows changes what stored numbers mean.
constexpr std::array<std::pair<std::string_view, Ease>, 31> kEases{{
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},     {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},       {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},       {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};
}  // namespace

// The match is exact, including case, and ease stays untouched when nothing matches.
bool ParseEase(std::string_view name, engine::Ease& ease) {
  for (auto& [n, e] : kEases)
    if (n == name) {
      ease = e;
      return true;
    }
  return false;
}

engine::Ease ReadEase(const nlohmann::json& fields, std::string_view key, engine::Ease fallback,
                      std::string_view owner) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  engine::Ease ease = fallback;
  if (it->is_string() && ParseEase(it->get<std::string>(), ease)) return ease;
  if (it->is_number_integer()) {
    auto n = it->get<long long>();
    // The range check comes before the cast, so -1 or 31 falls through to the error and the
    // fallback.
    if (n >= 0 && n < static_cast<long long>(kEases.size())) return kEases[static_cast<size_t>(n)].second;
  }
  engine::Log::Errorf("{}: \"{}\" names no ease curve: {}", owner, key, it->dump());
  return fallback;
}

}  // namespace world
