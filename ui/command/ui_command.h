#pragma once
// UICommand: the building command bar of the town, the strip at the bottom of the screen that
// belongs to the selected building. It shows the building's name and level and the buttons its
// kind and state allow (place or discard a new building, info, upgrade, cancel or finish a
// running job for gems, the army, skill and ship screens). A button sends one request through
// the connection manager; the answer's event (receive thread) stores what it carries and sets a
// flag, and the bar opens the matching screen in its next fixed step.
//
// Threads: the six answer handlers run on the receive thread and only write the hand-off
// (Handoff, under its lock); everything else runs on the main thread.
//
// Decisions:
// - A request is sent only while a connection manager exists and the bar has a building; the
//   modal flag is set only for a request that goes out, and a delayed request that finds no
//   manager clears it again, since no answer can open a screen then.
// - A new building's Create is not sent again while its first request waits for an answer
//   (the construction start or the refusal); showing the bar for another building, or the
//   town subscribing the bar again after a reconnect, forgets the wait.
// - Button titles: "Build", "Cancel", "Info", "Upgrade", "Army", "Skills", "Finish"; each
//   button's object is named "Button" + its title ("ButtonUpgrade").
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "base/grid/be_ground.h"
#include "client/definitions/definition_kinds.h"
#include "client/types/command_type.h"
#include "client/types/tutorial_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/render/sprite.h"
#include "ui/command/command_button.h"

namespace engine {
class RectTransform;
class Template;
class Text;
class Transform;
}  // namespace engine
class Building;

class UICommand : public engine::Component {
  public:
    static inline engine::Ref<UICommand> instance;
    // The bar's anchored y when shown; hidden it stands at y -300.
    static constexpr int YOffset = 25;
    static constexpr float kHiddenY = -300.0f;
    static inline bool Visible = false;

    // Stores the selection and builds and slides in the bar for its building.
    static void Show(const BEGround::sBuilding& building);
    // Rebuilds the buttons from the building's state and slides the bar in; the stored
    // selection stays.
    static void Show(Building& building);
    // Slides the bar out if it is shown.
    static void Hide();

    // Subscribes the answer handlers: afterwards each is subscribed exactly once.
    void AddAllEvents();
    void ButtonClicked(CommandType type);
    std::shared_ptr<CommandButton> AddButton(engine::SpritePtr symbol, const std::string& title,
                                             PayType payType, int price, CommandType type,
                                             bool interactable);
    // Destroys every button.
    void Reset();
    // Tutorial: 0.2 s later points the step at the button at buttonIndex of the row, forbids
    // other taps and shows the step.
    engine::Routine _ShowArrow(TutorialObject step, int buttonIndex);
    // Slides a rectangle from start to end in `time` seconds of scaled time, in steps of
    // 0.03 s, after `delay` when it is above 0.01 s.
    engine::Routine TweenMov(engine::Ref<engine::RectTransform> rt, glm::vec2 start, glm::vec2 end,
                             float time, float delay);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The pending screen (main thread view of the hand-off).
    CommandType currentCommand() const;

    BEGround::sBuilding fbuilding;
    std::shared_ptr<engine::Template> buttonTemplate;
    engine::Ref<engine::Transform> trButtonRoot;
    engine::Ref<engine::Text> Info;
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::RectTransform> rtTransform;
    std::vector<std::shared_ptr<CommandButton>> Buttons;
    std::shared_ptr<CommandButton> cb_finishConstruction;
    bool bIsDelegateFinish = false;
    engine::SpritePtr sp_pipa;
    engine::SpritePtr sp_x_icon;
    engine::SpritePtr sp_info;
    engine::SpritePtr sp_upgrade;
    engine::SpritePtr sp_book;
    engine::SpritePtr sp_sword;
    engine::RoutineHandle moveRoutine;

    // Written by the answer handlers on the receive thread, taken by the fixed step.
    struct Handoff {
        std::mutex mutex;
        CommandType ct_current = CommandType::None;
        bool b_canShowDialog = false;
        int i_gemCount = 0;
        std::uint64_t i_nextTimeStamp = 0;
        bool b_canUpdateGemCount = false;
        int i_currentShipChampID = 0;
        std::string s_currentShipChampUniqueID;
        int i_currentShipQuantity = 0;
        bool b_createAnswered = false;

        void KShowDialog(CommandType type);
        void KShowDialogValue(int type);
        void KShowShipCurrent(int id, const std::string& uniqueId, int quantity);
        void KGetSUGemCount(int gemCount, std::uint64_t timestamp);
        void onConstructionStarted(int, const std::string&, int, int, const std::string&);
        void onNotEnoughResources(kcomm_types::MissingResources, int, int, const std::string&, int,
                                  const std::string&);
    };
    const std::shared_ptr<Handoff> handoff = std::make_shared<Handoff>();

  private:
    void _Show(Building& building);
    void KShowProcess(CommandType type, int shipId, const std::string& shipUniqueId,
                      int shipQuantity);
    void slide(float fromY, float toY);
    void setCommand(CommandType type);
    engine::Routine gemPriceRoutine(std::string uniqueId, int type);
    engine::Routine tutorialStepRoutine();
    engine::Routine delayedListRoutine(int type);
    engine::Routine delayedShipRoutine(std::string shipUniqueId);

    engine::Connections events_;
    const void* hideToken_ = nullptr;
    // The new building whose Create waits for its answer.
    engine::Ref<Building> createPending_;
};

// Builds the command bar under parent: "UICommand" with the texts "Info" and "Level", the row
// "Buttons" and the button template "Prefabs/UI/CommandButton" (registered here when missing).
UICommand* CreateCommandBar(engine::Transform* parent);
