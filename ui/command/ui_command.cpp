/*
 * Runs the command bar of the selected building: builds its buttons, turns presses into requests
 * and opens the dialog an answer calls for. Update compares the ground's selection with Visible
 * and calls Show or Hide; _Show rebuilds the buttons from the building's state. ButtonClicked
 * stores the command in the handoff and then asks KCommManager. Answers come in on the receive
 * thread, where the handlers write only to the handoff under its mutex; FixedUpdate takes them out
 * on the main thread and passes them to KShowProcess. The static calls need an instance registered
 * by Awake.
 */
#include "ui/command/ui_command.h"

#include <algorithm>
#include <utility>

#include <glm/common.hpp>

#include "base/building/building.h"
#include "base/building/building_seams.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/command/command_seams.h"
#include "ui/dialog/building_request.h"
#include "ui/dialog/dialog_seams.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

constexpr float kCommandSlideSeconds = 0.2f;
constexpr float kSlideStep = 0.03f;
constexpr double kCommandRequestDelay = 0.2;
constexpr double kGemPriceDelay = 0.1;
constexpr double kCommandTutorialDelay = 0.3;
constexpr double kArrowDelay = 0.2;
constexpr float kCommandSoundInterval = 1.0f;

void playCommandSound(KAudioManager::eSound sound) {
    KAudioManager::PlayOneShot(sound, kCommandSoundInterval);
}

// A building without a type counts as no decoration, so it still gets its buttons and a level
// text.
bool isDecoration(const Building& b) {
    return b.bt && b.bt->Category == TargetType::Deco;
}

}  // namespace

// --- hand-off (receive thread) ---

void UICommand::Handoff::KShowDialog(CommandType type) {
    std::lock_guard lock(mutex);
    // None keeps the command that ButtonClicked stored. After a press on Upgrade, an answer
    // carrying None therefore opens the upgrade dialog, while any other value replaces the stored
    // command.
    if (type != CommandType::None)
        ct_current = type;
    b_canShowDialog = true;
}

void UICommand::Handoff::KShowDialogValue(int type) {
    // The number is cast without a range check; a value that KShowProcess has no case for opens
    // nothing.
    KShowDialog(static_cast<CommandType>(type));
}

void UICommand::Handoff::KShowShipCurrent(int id, const std::string& uniqueId, int quantity) {
    // The ship's data, the command and the flag are written under one lock, so FixedUpdate cannot
    // see the flag with only part of the data.
    std::lock_guard lock(mutex);
    i_currentShipChampID = id;
    s_currentShipChampUniqueID = uniqueId;
    i_currentShipQuantity = quantity;
    ct_current = CommandType::ShipCurrent;
    b_canShowDialog = true;
}

void UICommand::Handoff::KGetSUGemCount(int gemCount, std::uint64_t timestamp) {
    std::lock_guard lock(mutex);
    i_gemCount = gemCount;
    i_nextTimeStamp = timestamp;
    b_canUpdateGemCount = true;
}

void UICommand::Handoff::onConstructionStarted(int, const std::string&, int, int,
                                               const std::string&) {
    // Started or refused, the construction request has been answered. Both handlers set the same
    // flag, which lets the Create button send again.
    std::lock_guard lock(mutex);
    b_createAnswered = true;
}

void UICommand::Handoff::onNotEnoughResources(kcomm_types::MissingResources, int, int,
                                              const std::string&, int, const std::string&) {
    std::lock_guard lock(mutex);
    b_createAnswered = true;
}

// --- lifetime ---

void UICommand::Awake() {
    // A second bar leaves here without installing the hide hook or subscribing, so each answer
    // reaches only the registered bar's handoff.
    if (instance && instance.get() != this)
        return;
    instance = this;
    UIDialogMessage::InstallModalReset();
    hideToken_ = GroundSeams::commandHide.install([] { UICommand::Hide(); });
    // The flag stops a second subscription when Awake runs again; OnDestroy drops the events and
    // resets it.
    if (!bIsDelegateFinish)
        AddAllEvents();
}

void UICommand::Start() {
    Visible = false;
    if (!rtTransform)
        rtTransform = engine::GetRectTransform(this);
}

void UICommand::OnDestroy() {
    events_.clear();
    bIsDelegateFinish = false;
    if (instance.get() == this) {
        instance = nullptr;
        Visible = false;
    }
    GroundSeams::commandHide.clearIf(hideToken_);
}

void UICommand::AddAllEvents() {
    // Dropping the old subscriptions first keeps a repeated call from delivering every answer
    // twice.
    events_.clear();
    // The handlers are bound to the handoff and not to the bar, so the receive thread works on
    // fields guarded by the mutex and stays away from UI objects.
    const auto& h = handoff;
    events_ += KComm::KEventBuildingInfoArrived.subscribe(
        KComm::KBuildingInfoArrived::bind<&Handoff::KShowDialog>(h));
    events_ += KComm::KEventSpeedUpConstruction.subscribe(
        KComm::KSpeedUpConstruction::bind<&Handoff::KShowDialogValue>(h));
    events_ += KComm::KEventListOfAttackerObject.subscribe(
        KComm::KListAttackerObjects::bind<&Handoff::KShowDialogValue>(h));
    events_ +=
        KComm::KEventGetListArmy.subscribe(KComm::KGetListArmy::bind<&Handoff::KShowDialog>(h));
    events_ += KComm::KEventGetCurrentArmy.subscribe(
        KComm::KGetCurrrentArmy::bind<&Handoff::KShowShipCurrent>(h));
    events_ += KComm::KEvenetGetSUGemCount.subscribe(
        KComm::KGetSUGemCount::bind<&Handoff::KGetSUGemCount>(h));
    events_ += KComm::KEventBuildStartConstruction.subscribe(
        KComm::KBuildStartConstruction::bind<&Handoff::onConstructionStarted>(h));
    events_ += KComm::KEventNotEnoughtResources.subscribe(
        KComm::KNotEnoughResources::bind<&Handoff::onNotEnoughResources>(h));
    bIsDelegateFinish = true;
    // An answer the bar waited for does not come over a new connection.
    createPending_ = nullptr;
}

CommandType UICommand::currentCommand() const {
    // The receive thread writes ct_current too, so reads and writes from the main thread need the
    // lock as well.
    std::lock_guard lock(handoff->mutex);
    return handoff->ct_current;
}

void UICommand::setCommand(CommandType type) {
    std::lock_guard lock(handoff->mutex);
    handoff->ct_current = type;
}

// --- showing ---

void UICommand::Show(const BEGround::sBuilding& building) {
    UICommand* bar = instance.get();
    if (!bar)
        return;
    // Stored before _Show, which takes the name and level from it. It is also the building that
    // later presses and answers act on.
    bar->fbuilding = building;
    if (Building* b = building.building.get())
        bar->_Show(*b);
}

void UICommand::Show(Building& building) {
    if (UICommand* bar = instance.get())
        bar->_Show(building);
}

void UICommand::Hide() {
    UICommand* bar = instance.get();
    if (!bar || !Visible)
        return;
    // The buttons and fbuilding stay as they are. The answer to an Info press comes after the bar
    // has hidden, and KShowProcess still needs the building then.
    bar->slide(static_cast<float>(YOffset), kHiddenY);
    Visible = false;
}

void UICommand::slide(float fromY, float toY) {
    // A slide still under way has to stop first, or two routines would set the position in turn.
    StopCoroutine(moveRoutine);
    moveRoutine = StartCoroutine(
        TweenMov(rtTransform, {0.0f, fromY}, {0.0f, toY}, kCommandSlideSeconds, 0.0f));
}

void UICommand::Reset() {
    for (const auto& button : Buttons)
        if (engine::GameObject* go = button->go.get())
            engine::Object::Destroy(go);
    Buttons.clear();
    // Without this, a gem price arriving after the rebuild would go to a button that has been
    // removed.
    cb_finishConstruction.reset();
}

std::shared_ptr<CommandButton> UICommand::AddButton(engine::SpritePtr symbol,
                                                    const std::string& title, PayType payType,
                                                    int price, CommandType type,
                                                    bool interactable) {
    engine::GameObject* go = nullptr;
    if (buttonTemplate)
        go = engine::Object::Instantiate(buttonTemplate, trButtonRoot.get());
    if (!go) {
        engine::Log::warning("command bar: no button template");
        return nullptr;
    }
    // Named after its title, so a script can press one of a row of clones.
    go->setName("Button" + title);
    go->transform()->setLocalScale(glm::vec3(1.0f));
    go->transform()->setLocalPosition(glm::vec3(0.0f));
    auto button =
        std::make_shared<CommandButton>(go, std::move(symbol), title, payType, price, type);
    Buttons.push_back(button);
    if (engine::Button* b = button->button()) {
        // Listeners that came with the template are dropped, so a press runs ButtonClicked and
        // nothing else.
        b->onClick.RemoveAllListeners();
        // The listener holds a Ref instead of a plain this pointer, so a press after the bar is
        // gone finds null and does nothing.
        engine::Ref<UICommand> self(this);
        b->onClick.AddListener([self, type] {
            if (UICommand* bar = self.get())
                bar->ButtonClicked(type);
        });
        b->setInteractable(interactable);
    }
    return button;
}

void UICommand::_Show(Building& b) {
    Reset();
    Visible = true;
    const bool tutorial = KPlayerData::b_needTutorial;
    // Tutorial-locked buttons cannot be pressed while the tutorial runs.
    const bool unlocked = !tutorial;

    // The building's state picks the row. One never landed and not in upgrade gets Build and
    // Cancel; an idle one gets Info, its special list and Upgrade; a running job gets Cancel and
    // Finish. A decoration already placed, or a job marked completed, gets no buttons. For
    // example, a MILLITARY_HQ of level 2 shows Info, Army and Upgrade, while at level 0 Info is
    // left out.
    if (!b.OnceLanded && !b.InUpgrade) {
        AddButton(sp_pipa, "Build", PayType::NONE, 0, CommandType::Create, true);
        AddButton(sp_x_icon, "Cancel", PayType::NONE, 0, CommandType::CreateCancel, unlocked);
        if (tutorial)
            StartCoroutine(tutorialStepRoutine());
    } else if (!isDecoration(b)) {
        if (!b.InUpgrade) {
            if (b.Level > 0)
                AddButton(sp_info, "Info", PayType::NONE, 0, CommandType::Info, unlocked);
            if (b.ID == Building::AIRSHIP)
                AddButton(sp_sword, "Army", PayType::NONE, 0, CommandType::ShipFill, true);
            if (b.ID == Building::MILLITARY_HQ)
                AddButton(sp_book, "Army", PayType::NONE, 0, CommandType::ArmyTraining, unlocked);
            if (b.ID == Building::SKILL_CENTER)
                AddButton(sp_book, "Skills", PayType::NONE, 0, CommandType::SkillTraining,
                          unlocked);
            AddButton(sp_upgrade, "Upgrade", PayType::NONE, 0, CommandType::Upgrade, unlocked);
        } else if (!b.UpgradeCompleted) {
            AddButton(sp_x_icon, "Cancel", PayType::NONE, 0, CommandType::UpgradeCancel, unlocked);
            int gems = 0;
            {
                // The count is copied so that the lock is not held while the button is made. It is
                // the last one received and may belong to another job, so gemPriceRoutine blanks
                // it and asks for the current price.
                std::lock_guard lock(handoff->mutex);
                gems = handoff->i_gemCount;
            }
            cb_finishConstruction =
                AddButton(nullptr, "Finish", PayType::GEM, gems, CommandType::UpgradeFinish, true);
            StartCoroutine(gemPriceRoutine(JobUniqueId(b), b.ea_Type));
        }
    }

    // Name and level follow fbuilding when it holds a building. The building passed in is used
    // only when Show(Building&) is called with nothing stored.
    const Building* named = fbuilding.building ? fbuilding.building.get() : &b;
    if (engine::Text* t = Info.get())
        t->setText(named->bt ? named->bt->Name : std::string());
    // A building still at level 0 is shown as "Level 1"; a decoration has no level text.
    if (engine::Text* t = txtLevel.get())
        t->setText(isDecoration(*named) ? std::string()
                                        : "Level " + std::to_string(std::max(named->Level, 1)));

    slide(kHiddenY, static_cast<float>(YOffset));
}

// --- following the selection ---

void UICommand::Update() {
    if (instance.get() != this)
        return;
    const BEGround::sBuilding& selected = BEGround::buildingSelected;
    // This handles only the change between a selection and none. Going straight from one building
    // to another while the bar is visible needs its own call to Show.
    if (selected.building && !Visible)
        Show(selected);
    else if (!selected.building && Visible)
        Hide();

    Building* b = fbuilding.building.get();
    engine::Transform* row = trButtonRoot.get();
    if (!Visible || !b || !row)
        return;
    engine::GameObject* rowGo = row->gameObject();
    // The row hides while a building that landed before is lifted, and returns once it lands. A
    // building that has never landed keeps its row, since the player needs Build and Cancel while
    // placing it.
    if (b->OnceLanded && !b->Landed && rowGo->activeSelf())
        rowGo->SetActive(false);
    else if (b->Landed && !rowGo->activeSelf())
        rowGo->SetActive(true);
}

// --- buttons ---

void UICommand::ButtonClicked(CommandType type) {
    if (CurrentScene::Type() == SceneType::Town)
        SceneTownSeam::groundFade.call();
    // Stored before any request goes out, because an answer may carry None and then relies on this
    // value to pick the dialog.
    setCommand(type);

    Building* b = fbuilding.building.get();
    if (!b)
        return;
    auto manager = KCommManager::instance.load();
    const bool canTap = KPlayerData::b_canTapTutorial;

    // Every case in this block returns, so the second switch handles only buildings that have not
    // landed yet.
    if (b->OnceLanded) {
        switch (type) {
            case CommandType::Info:
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                Hide();
                if (manager) {
                    // The modal flag is raised only when there is a manager, since without one no
                    // request is sent and no answer could lead to it being lowered.
                    UIDialogMessage::isModalShow = true;
                    manager->getBuildingInfoByID(b->s_UniqueID);
                }
                return;
            case CommandType::Upgrade:
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                // Sends the same request as Info. Only the stored command tells the two answers
                // apart, and here the bar stays open.
                if (manager) {
                    UIDialogMessage::isModalShow = true;
                    manager->getBuildingInfoByID(b->s_UniqueID);
                }
                return;
            case CommandType::UpgradeCancel:
                if (!canTap)
                    return;
                playCommandSound(KAudioManager::eSound::eS_BUTTON_2);
                // Nothing is cancelled here: the press only opens the question, which is given the
                // building's object to act on.
                UIDialogMessage::Show("Cancel current upgrade?", "Stop",
                                      std::string("Cancel Upgrade ?"), UIDialogMessage::eBB_ABORT,
                                      b->gameObject());
                return;
            case CommandType::UpgradeFinish: {
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                // The check relies on the order of the KComm values: a type below eAO_BUILDING or
                // above eAO_ARMY_TRAINING sends nothing.
                const bool knownJob =
                    b->ea_Type >= KComm::eAO_BUILDING && b->ea_Type <= KComm::eAO_ARMY_TRAINING;
                if (manager && knownJob) {
                    UIDialogMessage::isModalShow = true;
                    manager->speedUpConstruction(JobUniqueId(*b), b->ea_Type);
                }
                return;
            }
            case CommandType::ArmyTraining:
                if (!canTap)
                    return;
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                Hide();
                if (manager) {
                    UIDialogMessage::isModalShow = true;
                    // The cached list is replaced by an empty one before the request, so entries
                    // from an earlier list are not taken for the new answer. An empty vector,
                    // rather than null, keeps readers from needing a special case.
                    KPlayerData::fa_objects.set(
                        std::make_shared<const std::vector<KPlayerData::AttackerObject>>());
                    StartCoroutine(delayedListRoutine(KComm::eAO_ARMY));
                }
                return;
            case CommandType::SkillTraining:
                if (!canTap)
                    return;
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                Hide();
                if (manager) {
                    UIDialogMessage::isModalShow = true;
                    StartCoroutine(delayedListRoutine(KComm::eAO_SKILL));
                }
                return;
            case CommandType::ShipFill:
                if (KPlayerData::b_needTutorial)
                    TutorialLogicSeam::freeArrow.call();
                playCommandSound(KAudioManager::eSound::eS_BUTTON_1);
                Hide();
                if (manager) {
                    UIDialogMessage::isModalShow = true;
                    StartCoroutine(delayedShipRoutine(b->s_UniqueID));
                }
                return;
            default:
                return;
        }
    }

    switch (type) {
        case CommandType::CreateCancel: {
            if (!canTap)
                return;
            playCommandSound(KAudioManager::eSound::eS_BUTTON_2);
            Hide();
            // The building's own ground comes first and the global one is the fallback. The entry
            // is looked up again there, and nothing is deleted if that ground does not hold the
            // building.
            BEGround* grid = b->ground() ? b->ground() : BEGround::instance();
            if (grid) {
                const BEGround::sBuilding entry = grid->GetsBuilding(b);
                if (entry.building)
                    grid->BuildingDelete(entry);
            }
            return;
        }
        case CommandType::Create: {
            // A building can be placed only where it is Landable; the AIRSHIP is exempt from this.
            if (!b->Landable && b->ID != Building::AIRSHIP)
                return;
            if (KPlayerData::b_needTutorial)
                TutorialLogicSeam::freeArrow.call();
            if (!manager)
                return;
            {
                // FixedUpdate consumes this flag too, but a press can come before its next run.
                // Checking here as well keeps an answer that has already arrived from blocking the
                // press.
                std::lock_guard lock(handoff->mutex);
                if (std::exchange(handoff->b_createAnswered, false))
                    createPending_ = nullptr;
            }
            // A second press for the same building is dropped until its answer comes, so it is not
            // requested twice. A different building is not held back.
            if (createPending_.get() == b) {
                engine::Log::info("command bar: the construction request waits for its answer");
                return;
            }
            engine::Log::info("startConstructionWithBuilding");
            createPending_ = b;
            if (b->s_UniqueID.empty())
                b->StartRequestSent();
            manager->startConstructionWithBuilding(PlacementOf(*b), false, false,
                                                   KComm::eAO_BUILDING, "");
            return;
        }
        default:
            return;
    }
}

// --- answers (main thread) ---

void UICommand::FixedUpdate() {
    bool updateGems = false;
    bool showDialog = false;
    int gems = 0;
    CommandType type = CommandType::None;
    int shipId = 0;
    int shipQuantity = 0;
    std::string shipUniqueId;
    {
        // Everything is copied under one lock and acted on after its release, so the receive
        // thread does not wait for UI work and code reached from KShowProcess can call setCommand,
        // which takes the same mutex. Each exchange resets its flag, so an answer is handled once;
        // two dialog answers between runs become one, with the later data.
        std::lock_guard lock(handoff->mutex);
        updateGems = std::exchange(handoff->b_canUpdateGemCount, false);
        gems = handoff->i_gemCount;
        showDialog = std::exchange(handoff->b_canShowDialog, false);
        if (showDialog) {
            // Taking the command also resets it to None, so a further answer carrying None opens
            // nothing unless a button was pressed in between.
            type = std::exchange(handoff->ct_current, CommandType::None);
            shipId = handoff->i_currentShipChampID;
            shipUniqueId = handoff->s_currentShipChampUniqueID;
            shipQuantity = handoff->i_currentShipQuantity;
        }
        if (std::exchange(handoff->b_createAnswered, false))
            createPending_ = nullptr;
    }
    if (updateGems && cb_finishConstruction)
        cb_finishConstruction->updateBuyPrice(gems);
    if (showDialog)
        KShowProcess(type, shipId, shipUniqueId, shipQuantity);
}

void UICommand::KShowProcess(CommandType type, int shipId, const std::string& shipUniqueId,
                             int shipQuantity) {
    // The building is looked up when the answer is handled, not when the request was sent, so it
    // may be null by now.
    Building* b = fbuilding.building.get();
    switch (type) {
        case CommandType::Info:
        case CommandType::Upgrade:
            if (!b) {
                // The building went while its info was on the way: nothing opens.
                UIDialogMessage::isModalShow = false;
                return;
            }
            if (type == CommandType::Info)
                UIDialogInfoSeam::show.call(*b);
            else
                UIDialogUpgradeAskSeam::show.call(*b);
            return;
        case CommandType::UpgradeFinish:
            // No dialog follows a finished job, so the modal flag is lowered here. If the building
            // is still selected, the next Update shows the bar again with buttons for its new
            // state.
            Hide();
            UIDialogMessage::isModalShow = false;
            if (b)
                b->UpgradeCompleted = false;
            return;
        case CommandType::ArmyTraining:
            UIDialogArmyTrainingSeam::show.call();
            return;
        case CommandType::SkillTraining:
            UIDialogSkillTrainingSeam::show.call();
            return;
        case CommandType::ShipCurrent:
            UIDialogShipCurrentSeam::show.call(shipId, shipUniqueId, shipQuantity);
            return;
        case CommandType::ShipList:
            UIDialogShipSeam::show.call();
            return;
        default:
            return;
    }
}

// --- routines ---

engine::Routine UICommand::gemPriceRoutine(std::string uniqueId, int type) {
    // The count of the previous job is blanked until the answer for this one arrives through
    // FixedUpdate.
    if (cb_finishConstruction)
        cb_finishConstruction->updateBuyPrice(0);
    co_await engine::wait::seconds(kGemPriceDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getSUGemCount(uniqueId, type);
}

engine::Routine UICommand::tutorialStepRoutine() {
    co_await engine::wait::seconds(kCommandTutorialDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(false);
}

engine::Routine UICommand::delayedListRoutine(int type) {
    // The wait of 0.2 seconds equals the slide time, so the request goes out at about the moment
    // the bar has left the screen.
    co_await engine::wait::seconds(kCommandRequestDelay);
    // The manager is loaded again because it may have gone during the wait. In that case no answer
    // will come, and the modal flag raised at the press has to be lowered here.
    if (auto manager = KCommManager::instance.load())
        manager->getListOfAttackerObjects(type);
    else
        UIDialogMessage::isModalShow = false;
}

engine::Routine UICommand::delayedShipRoutine(std::string shipUniqueId) {
    co_await engine::wait::seconds(kCommandRequestDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getCurrentArmiesRequest(shipUniqueId);
    else
        UIDialogMessage::isModalShow = false;
}

engine::Routine UICommand::_ShowArrow(TutorialObject step, int buttonIndex) {
    co_await engine::wait::seconds(kArrowDelay);
    engine::Transform* row = trButtonRoot.get();
    // The index counts the children of the button row from 0. Outside that range the step keeps
    // the target it came with.
    if (row && buttonIndex >= 0 && buttonIndex < row->childCount())
        step.t_needToPress = engine::GetRectTransform(row->children()[buttonIndex]->gameObject());
    // From here the cancel buttons and the army and skill lists ignore presses until the flag is
    // set again; Build and ShipFill do not test it.
    KPlayerData::b_canTapTutorial = false;
    TutorialLogicSeam::setupStep.call(step);
}

engine::Routine UICommand::TweenMov(engine::Ref<engine::RectTransform> rt, glm::vec2 start,
                                    glm::vec2 end, float time, float delay) {
    if (delay > 0.01f)
        co_await engine::wait::seconds(delay);
    if (engine::RectTransform* r = rt.get())
        r->setAnchoredPosition(start);
    float elapsed = 0.0f;
    while (true) {
        co_await engine::wait::seconds(kSlideStep);
        elapsed += kSlideStep;
        // With a time of 0.2 and steps of 0.03, the sixth step reaches 0.18 and a ratio of 0.9;
        // the seventh reaches 0.21 and 1.05, which is clamped to the end position and stops the
        // loop. A time of 0 gives 2 and jumps to the end on the first step.
        const float ratio = time > 0.0f ? elapsed / time : 2.0f;
        // Fetched again after each wait, because the transform may have been destroyed meanwhile.
        engine::RectTransform* r = rt.get();
        if (!r)
            co_return;
        r->setAnchoredPosition(glm::mix(start, end, std::min(ratio, 1.0f)));
        if (ratio > 1.0f) {
            r->setAnchoredPosition(end);
            co_return;
        }
    }
}

// --- objects ---

UICommand* CreateCommandBar(engine::Transform* parent) {
    using engine::CreateUIObject;
    using engine::GameObject;
    const char* path = "Prefabs/UI/CommandButton";
    std::shared_ptr<engine::Template> tmpl;
    if (engine::Resources::Exists(path))
        tmpl = engine::Resources::LoadTemplate(path);
    // The fallback is built in code when no prefab can be loaded. Its child names must match those
    // the CommandButton constructor looks up, or the parts stay empty.
    if (!tmpl)
        tmpl = engine::RegisterUITemplate(path, [](GameObject& root) {
            root.AddComponent<engine::Image>();
            root.AddComponent<engine::Button>();
            CreateUIObject("Title", root.transform())->AddComponent<engine::Text>();
            CreateUIObject("Icon", root.transform())->AddComponent<engine::Image>();
            CreateUIObject("Price", root.transform())->AddComponent<engine::Text>();
            CreateUIObject("PriceIcon", root.transform())->AddComponent<engine::Image>();
            GameObject* gem = CreateUIObject("GemImage", root.transform());
            gem->AddComponent<engine::Image>();
            // Inactive by default, so only the Finish button, which turns it on, shows the gem.
            gem->SetActive(false);
        });
    GameObject* root = CreateUIObject("UICommand", parent);
    // The root stays inactive until the template, the row, the texts and the hidden position are
    // set, so the bar does not become active half filled.
    root->SetActive(false);
    auto* info = CreateUIObject("Info", root->transform())->AddComponent<engine::Text>();
    auto* level = CreateUIObject("Level", root->transform())->AddComponent<engine::Text>();
    GameObject* row = CreateUIObject("Buttons", root->transform());
    auto* bar = root->AddComponent<UICommand>();
    bar->buttonTemplate = tmpl;
    bar->trButtonRoot = row->transform();
    bar->Info = info;
    bar->txtLevel = level;
    bar->rtTransform = engine::GetRectTransform(root);
    // Starts at the height Hide slides to, so the first Show slides in from there.
    engine::GetRectTransform(root)->setAnchoredPosition({0.0f, UICommand::kHiddenY});
    root->SetActive(true);
    return bar;
}
