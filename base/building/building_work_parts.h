#pragma once
// Small pieces the building's work files share: the badge's groups, the progress display,
// the buildings that get no scaffold, and requests sent a moment later. Main thread.
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"

class Building;
class UIInfo;

namespace building_work {

// Whether a badge group is shown (its object switched on); false without one.
bool isShown(const engine::Ref<engine::CanvasGroup>& group);
void setShown(const engine::Ref<engine::CanvasGroup>& group, bool shown);
void setAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha);
// Fades a group in over `seconds` (alpha 0 to 1) and shows it.
void fadeIn(const engine::Ref<engine::CanvasGroup>& group, float seconds);

// The progress of a timer: (total - left) / total; full when the total is not above 0.
float progressOf(float left, float total);
// Writes a timer to the badge: the time text (whole seconds left, rounded up) and the bar.
void showTimer(UIInfo& info, float left, float total);

// Walls, traps, the airship and the dragon lair get no construction scaffold.
bool noScaffold(int id);

// Runs work after `seconds` of game time, on the building's object.
void later(Building& building, double seconds, std::function<void()> work);
// The unit counts in the ships (KCommManager::getUnitCountInShips), 0.1 s later.
void askUnitCountsLater(Building& building);
// The next tutorial step without saving (KCommManager::getTutorialObject), 0.1 s later,
// while the tutorial runs.
void askTutorialLater(Building& building);

}  // namespace building_work

namespace building_work {

// Takes the events the handlers stored since the last fixed step and applies each, oldest
// first: whether it concerns the building, and the flags and fields it sets (main thread).
void takeEvents(Building& building);

}  // namespace building_work
