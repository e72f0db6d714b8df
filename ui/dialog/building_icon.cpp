/*
 * Builds the sprite path of a building's icon from its id and model and puts that sprite on an
 * image for the selected building.
 */
#include "ui/dialog/building_icon.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

std::optional<std::string> BuildingIconPath(int id, int model) {
    if (id == Building::DRAGON_RIDER) {
        if (model == 1)
            return std::string("Icons/Building/29/lvl0_g");
        if (model == 0)
            return std::string("Icons/Building/29/lvl0");
        return std::nullopt;
    }
    // The level in the path is one below the model: id 5 at model 3 gives "Icons/Building/5/lvl2".
    return "Icons/Building/" + std::to_string(id) + "/lvl" + std::to_string(model - 1);
}

void SetSelectedBuildingIcon(engine::Image* image) {
    const Building* selected = BEGround::buildingSelected.building.get();
    if (!image || !selected)
        return;
    // Without a path the image keeps its sprite.
    if (const auto path = BuildingIconPath(selected->ID, selected->i_currentModel))
        image->sprite = engine::Resources::Load<engine::Sprite>(*path);
}
