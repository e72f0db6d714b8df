/*
 * Runs the countdown of a skill effect and lets go of its units when the effect is destroyed. The
 * unit list either forwards to the live registry or is a private one; groups() makes that choice
 * for empty() and OnDestroy(). InitTime has to come first, since Update returns at once until
 * canCount is set.
 */
#include "battle/skill/skill_logic.h"

#include "battle/unit/be_unit.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void SkillUnitList::aliasRegistry(BEUnitManager& registry) {
    registry_ = &registry;
    aliased_ = true;
    own_.clear();
}

void SkillUnitList::resetToEmpty() {
    registry_.reset();
    aliased_ = false;
    own_ = Groups();
}

const SkillUnitList::Groups* SkillUnitList::groups() const {
    if (!aliased_)
        return &own_;
    // aliased_ stays true after the registry is gone, so the result is then null and not the
    // private list.
    BEUnitManager* registry = registry_.get();
    return registry ? &registry->UnitGroups : nullptr;
}

bool SkillUnitList::empty() const {
    const Groups* list = groups();
    return !list || list->empty();
}

bool SkillUnitList::aliases(const BEUnitManager& registry) const {
    return aliased_ && registry_.get() == &registry;
}

void SkillLogic::InitTime(float time, bool needToCheckCenter, engine::GameObject* center) {
    fillTimeMax = time;
    fillTimeCurrent = time;
    canCount = true;
    if (needToCheckCenter) {
        b_needToCheckCenter = true;
        go_center = center;
    }
}

void SkillLogic::Update() {
    if (!canCount)
        return;
    if (engine::Image* image = fill.get()) {
        fillTimeCurrent -= engine::Time::deltaTime();
        // With a time of 5 s, the image shows 3 / 5 = 0.6 after 2 s; a time of zero shows 0, which
        // avoids a division by zero.
        image->setFillAmount(fillTimeMax > 0.0f ? fillTimeCurrent / fillTimeMax : 0.0f);
    }
    if (b_needToCheckCenter && !go_center) {
        b_needToCheckCenter = false;
        gameObject()->SetActive(false);
    }
}

void SkillLogic::OnDestroy() {
    const SkillUnitList::Groups* groups = l_units.groups();
    if (!groups)
        return;
    // A copy: a unit dropping its target must not change the lists walked here.
    const SkillUnitList::Groups units = *groups;
    for (const BEUnitManager::Group& group : units)
        for (const engine::Ref<BEUnit>& unit : group)
            if (BEUnit* u = unit.get(); u && !u->b_needToFinishShooting)
                u->TargetReset();
}
