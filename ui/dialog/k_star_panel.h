#pragma once
// KStarPanel: holds the star objects of a quest card, which the card switches on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class KStarPanel : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> stars;
};
