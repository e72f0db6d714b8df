/*
 * Optional UI parts, timer display and delayed requests are handled here through free functions
 * that hold no state. The group helpers accept an empty reference and then do nothing, so callers
 * need no check of their own. Delayed requests go through later, which starts a coroutine on the
 * building.
 */
#include "base/building/building_work_parts.h"

#include <cmath>
#include <utility>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_tween.h"
#include "client/services/sec_to_string.h"
#include "engine/core/game_object.h"
#include "ui/overlay/ui_info.h"

namespace building_work {

bool isShown(const engine::Ref<engine::CanvasGroup>& group) {
    return group && group->gameObject()->activeSelf();
}

void setShown(const engine::Ref<engine::CanvasGroup>& group, bool shown) {
    if (group)
        group->gameObject()->SetActive(shown);
}

void setAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha) {
    if (group)
        group->setAlpha(alpha);
}

void fadeIn(const engine::Ref<engine::CanvasGroup>& group, float seconds) {
    if (!group)
        return;
    BETween::alpha(group->gameObject(), seconds, 0.0f, 1.0f);
    setShown(group, true);
}

float progressOf(float left, float total) {
    // Written as a negation so that a NaN total also counts as full. With 30 s left of 120 the
    // result is 0.75.
    if (!(total > 0.0f))
        return 1.0f;
    return (total - left) / total;
}

void showTimer(UIInfo& info, float left, float total) {
    // Rounding up keeps the text from reaching zero early: 4.2 s left is written as 5 s.
    if (info.TimeLeft)
        info.TimeLeft->setText(SecToString(static_cast<int>(std::ceil(std::max(left, 0.0f)))));
    if (info.Progress)
        info.Progress->setValue(progressOf(left, total));
}

bool noScaffold(int id) {
    return id == Building::ENERGY_SHIELD || Building::IsTrap(id) || Building::IsFixedPlace(id);
}

namespace {

// Both parameters are taken by value, so the coroutine still owns the work after the caller has
// returned.
engine::Routine afterSeconds(double seconds, std::function<void()> work) {
    co_await engine::wait::seconds(seconds);
    work();
}

}  // namespace

void later(Building& building, double seconds, std::function<void()> work) {
    // With no active object the work is dropped, not postponed.
    if (building.gameObject() && building.gameObject()->activeInHierarchy())
        building.StartCoroutine(afterSeconds(seconds, std::move(work)));
}

void askUnitCountsLater(Building& building) {
    later(building, 0.1, [] {
        // The manager is looked up after the wait, so one that is gone by then is skipped.
        if (auto manager = KCommManager::instance.load())
            manager->getUnitCountInShips();
    });
}

void askTutorialLater(Building& building) {
    if (!KPlayerData::b_needTutorial.load())
        return;
    later(building, 0.1, [] {
        if (auto manager = KCommManager::instance.load())
            manager->getTutorialObject(false);
    });
}

}  // namespace building_work
