/*
 * Collects an animated model's level phases, shows one of them at a time and plays the clip for
 * its state. setLevel works on the list that Awake fills.
 */
#include "base/dragon/creature.h"

#include <algorithm>
#include <string>

#include "engine/core/transform.h"

void Creature::Awake() {
    const auto& children = transform()->children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::GameObject* child = children[i]->gameObject();
        if (children[i]->isDestroyed() || child->name().find("lvl") == std::string::npos)
            continue;
        // The number is the child index, not the phase index: if child 0 is no phase, child 1
        // becomes "lvl1" but sits at l_Phases[0].
        child->setName("lvl" + std::to_string(i));
        l_Phases.emplace_back(child);
    }
}

void Creature::SetState(eAnimState state) {
    ea_currentState = state;
    const engine::AnimationClipPtr* clip = nullptr;
    switch (state) {
        case eAS_ATTACK:
            clip = &aniAttack;
            break;
        case eAS_MOVE:
            clip = &aniMove;
            break;
        case eAS_IDLE:
            clip = &aniIdle;
            break;
        default:
            return;
    }
    if (anim && *clip)
        anim->Play((*clip)->name);
}

void Creature::setLevel(int level) {
    for (auto& phase : l_Phases)
        if (phase && phase->activeSelf())
            phase->SetActive(false);
    // Levels 0 and 1 both give index 0 and level 3 gives 2; past the last phase nothing is shown.
    const std::size_t index = static_cast<std::size_t>(std::max(level - 1, 0));
    if (index < l_Phases.size() && l_Phases[index])
        l_Phases[index]->SetActive(true);
}
