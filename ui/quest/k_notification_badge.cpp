/*
 * Keeps the quest button's badge in step with a count: the first badge to wake claims the shared
 * instance, and a positive count switches the object on before its text is written.
 */
#include "ui/quest/k_notification_badge.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

void KNotificationBadge::Awake() {
    if (!instance)
        instance = this;
}

void KNotificationBadge::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void KNotificationBadge::setBadgeValue(int count) {
    if (count > 0) {
        gameObject()->SetActive(true);
        if (engine::Text* text = txtValue.get())
            text->setText(std::to_string(count));
    } else if (gameObject()->activeSelf()) {
        gameObject()->SetActive(false);
    }
}
