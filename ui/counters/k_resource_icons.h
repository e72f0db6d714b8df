#pragma once
// KResourceIcons: the sprites of the five resources, each loaded once on first use and kept,
// and the building icons by id and level, loaded anew on every call.
//   GOLD "Icons/UI/Gold", WOOD "Icons/UI/Wood", STONE "Icons/UI/Stone", IRON "Icons/UI/Iron",
//   GEM "Icons/UI/Gem"; "Icons/Building/<id>/lvl<level>" and "Icons/Building/<id>/bw/lvl<level>"
// Main thread.
#include <array>

#include "client/definitions/definition_kinds.h"
#include "engine/render/sprite.h"

class KResourceIcons {
  public:
    // The icon of GOLD to GEM; none for other types (or when the resource is missing).
    static engine::SpritePtr getIcon(PayType type);
    static engine::SpritePtr getBuildingIcon(int id, int lvl);
    // The black-and-white icon.
    static engine::SpritePtr getBuildingIconBW(int id, int lvl);
    // Forgets the cached icons (tests, and a new engine's resources).
    static void resetForTests();

  private:
    static inline std::array<engine::SpritePtr, kPayTypeCount> icons_{};
};
