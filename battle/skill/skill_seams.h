#pragma once
// The seam through which the skills read the values of the selected skill button. The button
// (KBattleItem) is built with the battle's buttons; the function installed here copies its
// values into `out` and sets `has` when a skill button is selected. With none installed,
// SceneBattle::doSkill takes the values from the army's skill record of the selected skill
// (SceneBattle::Items), which carries the same server values.
//
// Called on the main thread, from SceneBattle::doSkill.
#include <string>

#include "client/hooks/hook.h"

// The values of one skill button.
struct SkillValues {
    float damage = 0.0f;
    float Heal = 0.0f;
    // Seconds.
    float duration = 0.0f;
    int dragonCount = 0;
    std::string uniqueID;
};

struct SkillSeams {
    // out = the selected KBattleItem's damage, Heal, duration, dragonCount and uniqueID;
    // has = true when a skill button is selected.
    static inline Hook<SkillValues& /*out*/, bool& /*has*/> selectedSkill;
};
