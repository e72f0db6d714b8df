#pragma once
// UIHealthBar: the world-pinned health bar of a unit or of a building's centre object, taken
// from the overlay pool by UIInGame. The health component fills it: Text (what it writes),
// Health and Shield (sliders). Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

class UIHealthBar : public engine::Component {
  public:
    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Slider> Health;
    engine::Ref<engine::Slider> Shield;
};
