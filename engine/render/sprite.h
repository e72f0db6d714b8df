#pragma once
// A sprite is a named asset handle (registered with Resources::RegisterNamedAsset with kind
// "sprite"); image and sprite renderers hold it and a later renderer draws it.
#include <memory>

#include "engine/core/resources.h"

namespace engine {

using Sprite = NamedAsset;
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
