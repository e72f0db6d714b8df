#pragma once
// TownTouch: what the player's touches mean in the own town. The camera rig (BECameraRTS)
// turns touches into taps, long presses and drags and hands them to its listener; the town
// makes this component its listener once the base has arrived. It picks the building under a
// touch, selects it, collects from it, drags the selected building over the grid, lands it
// and tells the server where it now stands.
//
// Blocked: nothing acts while the watchdog's wait overlay is up (or a request has just gone
// out and the overlay is about to show) or while the player is in the tutorial; touch down
// and tap are also ignored with more than one finger down or with the pointer over a screen
// control. A drag of the selected building is ignored while a modal panel is open.
//
// A drag that ends while it is blocked is not left hanging: the lifted building goes back to
// the place it last landed on (where the server has it) and the camera's panning and glide,
// switched off for the drag, come back. Only a once-landed building dropped on a free place
// other than where it stood sends its new tile, once per drag.
//
// Main thread only (the rig's per-frame step).
#include <glm/vec2.hpp>

#include "base/camera/be_camera_rts_listner.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Building;

class TownTouch : public engine::Component, public BECameraRTSListner {
  public:
    // The building under the last touch down, or none.
    engine::Ref<Building> MouseClickedBuilding;
    // Set by a long press or the start of a drag, cleared by the next touch down: a tap that
    // follows is no tap.
    bool LongPressed = false;

    // The pointer is over a screen control: the event system says so, or a touch that has
    // just begun is over one.
    static bool IsPointerOverUI();
    // The shop button's first step: a building placed from the shop and never sent (level 0,
    // no job running) that is selected is taken off the grid and the command bar hidden.
    // True when one was deleted.
    static bool DeleteUnsentBuilding();

    void OnTouchDown(const engine::Ray& ray) override;
    void OnTouchUp(const engine::Ray& ray) override;
    void OnTouch(const engine::Ray& ray) override;
    void OnDragStart(const engine::Ray& ray) override;
    void OnDragEnd(const engine::Ray& ray) override;
    void OnDrag(const engine::Ray& ray) override;
    void OnLongPress(const engine::Ray& ray) override;
    void OnMouseWheel(float value) override;

  private:
    // The wait overlay is up or a request is on its way, or the tutorial runs.
    static bool waitingOrTutorial();
    // waitingOrTutorial, more than one finger, or the pointer over a control.
    static bool touchBlocked();
    static bool modalShown();
    // The selected building, none when nothing is selected.
    static Building* selected();
    // The building of the first object the ray hits when that object is tagged "Building".
    static Building* buildingHit(const engine::Ray& ray);
    // The first object the ray hits is tagged "UI".
    static bool uiHit(const engine::Ray& ray);
    void selectUnlessHarvesting(Building& building);
    void fadeGrid(float from, float to);
    void cameraFollowsFinger(bool follows);
    // A drag of the selected building that could not end normally: it goes back to its last
    // landed place, and the camera gets its panning and glide back.
    void settleBlockedDrag();

    // Panning and glide are off for a drag of the selected building.
    bool dragging_ = false;
    // Where the dragged building last landed when the drag started.
    glm::vec2 dragFrom_{0.0f};
};
