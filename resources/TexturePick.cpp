#include "resources/TexturePick.h"

#include "platform/engine/core/AsciiCase.h"

namespace Tessaro {

engine::Texture2D* PickTexture(const ObjectArray& objects, std::string_view assetName) {
  if (objects.empty()) return nullptr;
  if (objects.size() == 1) return dynamic_cast<engine::Texture2D*>(objects.front());
  for (auto* object : objects)
    if (object && engine::AsciiLower(object->name()) == assetName) return dynamic_cast<engine::Texture2D*>(object);
  return nullptr;
}

}  // namespace Tessaro
