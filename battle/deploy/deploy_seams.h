#pragma once
// Seams through which the battle's deployment input reaches the skills and the tutorial
// overlay, which are built elsewhere. Each is a Hook (client/hooks/hook.h) named after the call
// it stands for; with none installed the call does nothing and the input goes on with its own
// part (the skill is still deselected, the tutorial step is still taken).
//
// All of them are called on the main thread, from the camera rig's touch callbacks and the
// battle's fixed step.
#include <optional>

#include <glm/vec3.hpp>

#include "base/town/town_seams.h"
#include "client/hooks/hook.h"
#include "client/types/tutorial_object.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct DeploySeams {
    // SceneBattle::doSkill(pos, center, area): uses the selected skill (es_currentSkill) at the
    // tapped ground point; center is the building's centre object under the flare area, else
    // the ground hit (either may be none), area the flare area hit (none for other taps).
    static inline Hook<const glm::vec3& /*pos*/, engine::Ref<engine::GameObject> /*center*/,
                       engine::Ref<engine::GameObject> /*area*/>
        doSkill;
    // The dragon's turn toward a skill point: stores the point and sets b_canRotateDragon
    // unless the fire skill's logic is active.
    static inline Hook<const glm::vec3&> dragonTurnTo;
    // TutorialLogic::SetupStep(step, t_building, ds): shows one step on the tutorial overlay,
    // with the arrow over the building transform or at the row's fixed point (both optional).
    static inline Hook<const TutorialObject&, engine::Ref<engine::Transform>,
                       const std::optional<TownTutorialRow>&>
        tutorialSetupStep;
    // TutorialLogic::FreeArrow(): takes the arrow back under the overlay and hides it.
    static inline Hook<> tutorialFreeArrow;
    // Hides the tutorial overlay (TutorialLogic::instance's object).
    static inline Hook<> tutorialHide;
};
