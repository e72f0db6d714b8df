#pragma once
// The icon of the selected building in the info and upgrade dialogs, by its kind and current
// model: the dragon rider's lair has one sprite per gender ("Icons/Building/29/lvl0_g" for
// model 1, "Icons/Building/29/lvl0" for model 0), every other kind one per model
// ("Icons/Building/" + id + "/lvl" + (model - 1)). Without a selection, or for another model of
// the lair, the image keeps its sprite. Main thread.
#include <optional>
#include <string>

namespace engine {
class Image;
}

// The resource path of a kind's icon for a model; none when the image keeps its sprite.
std::optional<std::string> BuildingIconPath(int id, int model);
void SetSelectedBuildingIcon(engine::Image* image);
