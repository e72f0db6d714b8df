#pragma once
// UIInfo: the world-pinned badge of a building (name, level, work progress, collect button).
// The fields are set in the badge's template; the building fills them (name, level, time
// left, progress) and the overlay manager keeps the badge over its building.
//
// Behaviour (ui_info.cpp): when made, the progress group neither blocks touches nor is
// interactable; each frame, when the two fill colours differ, the fill image is coloured by
// its fill amount from emptyColor to fullColor; the collect button asks the server to
// harvest the badge's building (its answer is handled by the buildings). Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

class Building;

class UIInfo : public engine::Component {
  public:
    engine::Ref<engine::CanvasGroup> groupRoot;
    engine::Ref<engine::CanvasGroup> groupInfo;
    engine::Ref<engine::CanvasGroup> groupProgress;
    engine::Ref<engine::CanvasGroup> groupCollect;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> Level;
    engine::Ref<engine::Text> TimeLeft;
    engine::Ref<engine::Text> txt_full;
    engine::Ref<engine::Slider> Progress;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Image> CollectDialog;
    engine::Ref<engine::Image> CollectIcon;
    engine::Ref<engine::Image> TrainingImage;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Button> btn_collect;
    engine::Ref<engine::Button> btn_full;
    engine::Ref<Building> building;
    engine::Color fullColor = engine::Color::white();
    engine::Color emptyColor = engine::Color::white();

    // The collect button; the town calls it too when the player taps a building whose badge
    // offers collecting. Sends the harvest request of the badge's building.
    void OnButtonCollect();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The listener this badge put on btn_collect (it holds the badge weakly).
    int collectListener_ = -1;
};
