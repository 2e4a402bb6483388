#pragma once
// Which of the loaded objects is "the" texture of a URI: the only object when there
// is one, else the first whose lower-cased name equals the asset name; none when
// that object is not a 2D texture.

#include <string_view>

#include "platform/engine/assets/Assets.h"
#include "resources/LoadAssetRequest.h"

namespace Tessaro {

engine::Texture2D* PickTexture(const ObjectArray& objects, std::string_view assetName);

}  // namespace Tessaro
