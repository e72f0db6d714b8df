/*
 * Drives the badge's own reactions: the colour of the progress fill and the harvest request behind
 * the collect button.
 */
#include "ui/overlay/ui_info.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"

void UIInfo::Awake() {
    if (groupProgress) {
        groupProgress->blocksRaycasts = false;
        groupProgress->interactable = false;
    }
}

void UIInfo::Start() {
    // The template sets the fields after the badge woke, so the groups are looked at again.
    Awake();
    // The stored index guards against adding the listener twice, which would send two requests for
    // one tap.
    if (btn_collect && collectListener_ < 0) {
        engine::Ref<UIInfo> self(this);
        collectListener_ = btn_collect->onClick.AddListener([self] {
            if (UIInfo* badge = self.get())
                badge->OnButtonCollect();
        });
    }
}

void UIInfo::Update() {
    // Both colours are white by default, and then the image keeps the colour it has.
    if (fullColor == emptyColor || !fill)
        return;
    fill->color = engine::Color::Lerp(emptyColor, fullColor, fill->fillAmount());
}

void UIInfo::OnButtonCollect() {
    Building* owner = building.get();
    if (!owner)
        return;
    if (auto manager = KCommManager::instance.load())
        manager->harvestProducts(owner->s_UniqueID);
}
