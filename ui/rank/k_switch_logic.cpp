/*
 * Colours the two ranking tabs so that exactly one looks current: a press is matched by pointer
 * against the two known buttons, and setCurrent is then called with opposite values on them.
 */
#include "ui/rank/k_switch_logic.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

void KSwitchButton::Awake() {
    if (!background)
        background = gameObject()->GetComponent<engine::Image>();
}

void KSwitchButton::setCurrent(bool enable) {
    if (engine::Image* bg = background.get())
        bg->color = enable ? enableColor : disableColor;
    if (engine::Text* t = text.get())
        t->color = enable ? disableColor : enableColor;
}

void KSwitchLogic::buttonPressed(KSwitchButton* current) {
    KSwitchButton* world = worldRanking.get();
    KSwitchButton* local = localRanking.get();
    // Checked before the comparisons, because a null press would equal an unset tab and be
    // dereferenced.
    if (!current)
        return;
    if (current == world) {
        world->setCurrent(true);
        if (local)
            local->setCurrent(false);
    } else if (current == local) {
        local->setCurrent(true);
        if (world)
            world->setCurrent(false);
    }
}
