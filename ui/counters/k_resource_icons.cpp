/*
 * Maps resource types and building ids to sprite paths and loads the sprites, keeping only the
 * resource icons in a cache.
 */
#include "ui/counters/k_resource_icons.h"

#include <string>

#include "engine/core/resources.h"

namespace {

const char* iconPath(PayType type) {
    switch (type) {
        case PayType::GOLD:
            return "Icons/UI/Gold";
        case PayType::WOOD:
            return "Icons/UI/Wood";
        case PayType::STONE:
            return "Icons/UI/Stone";
        case PayType::IRON:
            return "Icons/UI/Iron";
        case PayType::GEM:
            return "Icons/UI/Gem";
        default:
            return nullptr;
    }
}

}  // namespace

engine::SpritePtr KResourceIcons::getIcon(PayType type) {
    const char* path = iconPath(type);
    if (!path)
        return nullptr;
    // Types without a path have returned by now, so they never index the cache. A slot still empty
    // after a failed load is tried again on the next call.
    engine::SpritePtr& slot = icons_[static_cast<std::size_t>(type)];
    if (!slot)
        slot = engine::Resources::Load<engine::Sprite>(path);
    return slot;
}

// The level goes into the path unchanged: id 4 at level 2 gives "Icons/Building/4/lvl2".
engine::SpritePtr KResourceIcons::getBuildingIcon(int id, int lvl) {
    return engine::Resources::Load<engine::Sprite>("Icons/Building/" + std::to_string(id) + "/lvl" +
                                                   std::to_string(lvl));
}

engine::SpritePtr KResourceIcons::getBuildingIconBW(int id, int lvl) {
    return engine::Resources::Load<engine::Sprite>("Icons/Building/" + std::to_string(id) +
                                                   "/bw/lvl" + std::to_string(lvl));
}

void KResourceIcons::resetForTests() {
    icons_ = {};
}
