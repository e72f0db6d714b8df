/*
 * Fills in the settings for a kind of scene and throws on an unusable grid side before the caller
 * gets them.
 */
#include "base/grid/ground_settings.h"

#include <stdexcept>
#include <string>

namespace {

void checkSide(const char* axis, int value) {
    // The range is tested before evenness, so 1 is reported as out of range, not as odd.
    if (value < 2 || value > GroundSettings::kMaxGridSide)
        throw std::invalid_argument(std::string("GridSize.") + axis +
                                    " out of range: " + std::to_string(value));
    if (value % 2 != 0)
        throw std::invalid_argument(std::string("GridSize.") + axis +
                                    " must be even: " + std::to_string(value));
}

}  // namespace

void GroundSettings::Check() const {
    checkSide("x", GridSizeX);
    checkSide("z", GridSizeZ);
}

GroundSettings GroundSettingsFor(SceneType type) {
    GroundSettings settings;
    settings.WorkerCanPassWall = type == SceneType::Town;
    settings.Check();
    return settings;
}
