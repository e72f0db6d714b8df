#pragma once
// UIEditItem: one entry of the editor's deck, a building kind at a level with how many of it
// the map may still place. It shows "Level <n>" and, while the count is not 0, "x <count>" on a
// green background; with count 0 the count is blank and the background grey. Main thread.
#include <memory>

#include "client/definitions/building_type.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIEditItem : public engine::Component {
  public:
    static engine::Color countColor();
    static engine::Color emptyColor();

    std::shared_ptr<BuildingType> bt;
    int LevelMax = 0;
    int Level = 0;
    int CountStart = 0;
    int Count = 0;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> textCount;
    engine::Ref<engine::Text> textLevel;

    // LevelMax and Level = level, CountStart and Count = count, the kind's icon; refreshes.
    void Init(std::shared_ptr<BuildingType> type, int level, int count);
    void UpdateUI();
    // The kind's id is type and level is -1 or Level.
    bool IsMatch(int type, int level) const;
    // With a kind, a count above 0 and counts following the town-hall level: the next level,
    // back to 1 after LevelMax.
    void OnButtonLevelClicked();
    // Nothing.
    void OnClicked() {}
};

// The deck entry template ("Background", "Icon", "Count", "Level" and a "LevelButton").
std::shared_ptr<engine::Template> EditItemTemplate();
