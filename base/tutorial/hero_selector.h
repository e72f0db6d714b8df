#pragma once
// HeroSelector: the panel on which the player chooses the dragon's gender during the
// tutorial. While it is shown the tutorial overlay catches touches. A choice waits 0.5 s, puts
// the chosen dragon model on the dragon rider's building ("DragonBase(Clone)"), sends the
// choice to the server, sets it on the lair and raises KEventHeroSelected. Without the
// building in the scene the choice only logs "ERROR!!!". Main thread.
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class HeroSelector : public engine::Component {
  public:
    using KHeroSelected = engine::Signal<>;
    // Raised once the gender has been chosen and applied.
    static inline KHeroSelected KEventHeroSelected;

    // Delay between the press and the change of the model (game time).
    static constexpr double kApplyDelaySeconds = 0.5;
    static constexpr const char* kDragonBuildingName = "DragonBase(Clone)";

    // Handler of the two gender buttons: 0 male, 1 female.
    void OnHeroSelected(int hero);

    void OnEnable() override;

  private:
    engine::Routine applyHero(int hero);
};
