// The battle's deployment: the unit and skill buttons, selecting them, the touch callbacks of
// the camera rig (taps send the selected ship to the landing places or use the selected skill
// at the tapped point), the ships, and the drop of their units one every 0.1 s.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/camera/be_camera_rts.h"
#include "base/dock/ship.h"
#include "battle/deploy/battle_button.h"
#include "battle/deploy/deploy_seams.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "battle/unit/be_unit.h"
#include "battle/unit/be_unit_manager.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

// Unit buttons: four in the first row from the left, the rest in a second row above it.
constexpr float kButtonStep = 164.0F;
// Half a step, so the first button sits as far from the root's edge as half the gap between two
// neighbours.
constexpr float kButtonFirst = 82.0F;
constexpr int kButtonsPerRow = 4;
// Where a ship sets out from, and how high above its point it stops.
const glm::vec3 kShipStart(-50.0F, 4.0F, 0.0F);
constexpr float kShipHover = 4.0F;
// Seconds. dropUnits also waits this long before the first unit, not only between units.
constexpr double kDropInterval = 0.1;

bool inTutorial() {
    return KPlayerData::b_needTutorial;
}

int tutorialState() {
    return KPlayerData::i_currentTutorialState;
}

// Without a connection manager the step is simply not requested. The tutorial state is not changed
// here.
void requestNextTutorialStep() {
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(false);
}

// SelectToggle flips the pulse, so the state is tested first; that makes a repeated stop harmless.
// Null is accepted because callers pass BBSelected, which is empty when nothing is selected.
void stopPulse(const std::shared_ptr<BattleButton>& button) {
    if (button && button->pulsing())
        button->SelectToggle();
}

void startPulse(const std::shared_ptr<BattleButton>& button) {
    if (button && !button->pulsing())
        button->SelectToggle();
}

void setButtonsInteractable(engine::GameObject* go, bool interactable) {
    if (!go)
        return;
    if (auto* button = go->GetComponentInChildren<engine::Button>(true))
        button->setInteractable(interactable);
}

// The click of a button object: its child "Background" carries the control.
void onClick(engine::GameObject* go, std::function<void()> action) {
    if (!go)
        return;
    // Falls back to the object itself when it has no such child; without a Button on the chosen
    // object the action is dropped.
    engine::Transform* background = go->transform()->Find("Background");
    engine::GameObject* target = background ? background->gameObject() : go;
    if (auto* button = target->GetComponent<engine::Button>())
        button->onClick.AddListener(std::move(action));
}

// n counts from 1. Button 1 lies at (82, 82) and button 4 at (574, 82); button 5 would be at x
// 738, moves back 656 and lands at (82, 246). There is no third row: button 9 continues the second
// one at x 738.
glm::vec2 unitButtonPosition(int n) {
    glm::vec2 pos(kButtonFirst + kButtonStep * static_cast<float>(n - 1), kButtonFirst);
    if (n > kButtonsPerRow)
        pos += glm::vec2(-kButtonStep * kButtonsPerRow, kButtonStep);
    return pos;
}

// The mirror image of the unit row, growing leftwards from the right: button 1 at (-82, 82),
// button 5 at (-738 + 656, 246) = (-82, 246).
glm::vec2 itemButtonPosition(int n) {
    glm::vec2 pos(-kButtonFirst - kButtonStep * static_cast<float>(n - 1), kButtonFirst);
    if (n > kButtonsPerRow)
        pos += glm::vec2(kButtonStep * kButtonsPerRow, kButtonStep);
    return pos;
}

void placeButton(engine::GameObject* go, const glm::vec2& pos) {
    if (!go)
        return;
    go->transform()->setLocalScale(glm::vec3(1.0F));
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
        rect->setAnchoredPosition(pos);
}

// May return null. onClick and placeButton accept that, and the callers still create their button
// record, so the indices keep counting even when nothing is drawn.
engine::GameObject* makeButtonObject(const std::shared_ptr<engine::Template>& tmpl,
                                     const engine::Ref<engine::Transform>& root) {
    if (!tmpl || !root)
        return nullptr;
    return engine::Object::Instantiate(tmpl, root.get());
}

// Where the ray meets the ground plane y = 0, if it does in front of its origin.
bool groundPoint(const engine::Ray& ray, glm::vec3& point) {
    const engine::Plane plane(glm::vec3(0.0F, 1.0F, 0.0F), 0.0F);
    float enter = 0.0F;
    if (!plane.Raycast(ray, enter))
        return false;
    point = ray.GetPoint(enter);
    return true;
}

}  // namespace

// ---- the buttons ----

void SceneBattle::clearDeployButtons() {
    // A pulse outlives its button object: stop every one before the objects go.
    for (const auto& button : Buttons)
        stopPulse(button);
    // Running drop routines hold their own reference to their button, so emptying the lists does
    // not take it away from them.
    Buttons.clear();
    UnitButtons.clear();
    ItemButtons.clear();
    BBSelected.reset();
}

void SceneBattle::AddButtonUnit(int ID, int Count, int shipModel, const std::string& shipUniqueID) {
    // The list size before the push is the new button's index. The click handler captures it and
    // ships carry it, so buttons must be added in the order of Units and never removed singly.
    const int index = static_cast<int>(UnitButtons.size());
    engine::GameObject* go = makeButtonObject(prefUIBattleUnit, trRootButtonUnit);
    onClick(go, [index] {
        // The scene is looked up at the click instead of being captured, so a click that comes
        // after the scene has gone does nothing.
        if (SceneBattle* battle = SceneBattle::instance.get())
            battle->OnButtonUnit(index, false);
    });
    auto button = std::make_shared<KAttackUnit>(ID, go, Count, shipModel, shipUniqueID);
    // Both lists share one object: Buttons serves the steps common to both kinds, UnitButtons the
    // lookup by index.
    UnitButtons.push_back(button);
    Buttons.push_back(button);
    placeButton(go, unitButtonPosition(index + 1));
}

void SceneBattle::AddButtonItem(const KAttackUnits::Skill& skill, bool /*UseCooltime*/) {
    const int index = static_cast<int>(ItemButtons.size());
    engine::GameObject* go = makeButtonObject(prefUIBattleItem, trRootButtonItem);
    onClick(go, [index] {
        if (SceneBattle* battle = SceneBattle::instance.get())
            battle->OnButtonItem(index);
    });
    // The battle's skill buttons never use a cool-down.
    auto button = std::make_shared<KBattleItem>(skill, go, false);
    ItemButtons.push_back(button);
    Buttons.push_back(button);
    placeButton(go, itemButtonPosition(index + 1));
}

void SceneBattle::updateButtons(float deltaTime) {
    for (const auto& button : Buttons)
        button->Update(deltaTime);
}

// Runs in two steps, and the order matters: the used skill first gets its next price, then each
// skill is tested against the energy, so the test already sees the new price. A selected skill
// that can no longer be paid for is deselected.
void SceneBattle::applyButtonEnergy(
    int energy, const std::shared_ptr<const KReportStateResponse::Skill>& skill) {
    if (skill && skill->UniqueId) {
        for (const auto& item : ItemButtons) {
            if (item->uniqueID != *skill->UniqueId)
                continue;
            item->Price = skill->NextUseCost;
            item->UpdateUI();
            break;
        }
    }
    for (std::size_t i = 0; i < ItemButtons.size(); ++i) {
        const bool payable = ItemButtons[i]->gotEnoughResources(energy, ItemButtons[i]->Price);
        if (!payable && ItemSelected == static_cast<int>(i))
            deselectSkill();
    }
}

// Counts one death on the first button with this ship id. An id that no button carries is ignored.
void SceneBattle::updateUnitDeadCount(const std::string& shipUniqueID) {
    for (const auto& unit : UnitButtons) {
        if (unit->shipUniqueID != shipUniqueID)
            continue;
        unit->Dead();
        return;
    }
}

// ---- selection ----

void SceneBattle::deselectUnit() {
    // BBSelected is shared by units and skills, so this also ends the pulse of a skill button if
    // that was the last one selected. ItemSelected is left to the caller.
    UnitSelected = -1;
    stopPulse(BBSelected);
    BBSelected.reset();
}

void SceneBattle::deselectSkill() {
    ItemSelected = -1;
    stopPulse(BBSelected);
    BBSelected.reset();
    es_currentSkill = eS_NONE;
}

// Works as a toggle: another button with units left becomes the selection, while the selected
// button again, or one without units, clears it. Sent ships are ignored. In the tutorial, presses
// before state 27 count only with canskipTutorialTest, and state 27 also requests the next step.
void SceneBattle::OnButtonUnit(int id, bool canskipTutorialTest) {
    if (id < 0 || id >= static_cast<int>(UnitButtons.size()))
        return;
    const std::shared_ptr<KAttackUnit> button = UnitButtons[static_cast<std::size_t>(id)];
    if (button->isDeployed)
        return;
    if (inTutorial()) {
        const int state = tutorialState();
        if (state < 27 && !canskipTutorialTest)
            return;
        if (state == 27)
            requestNextTutorialStep();
    }
    // es_currentSkill keeps its old value here. That has no effect because useSkillAt tests
    // ItemSelected first.
    ItemSelected = -1;
    if (id != UnitSelected && button->Count > 0) {
        UnitSelected = id;
        stopPulse(BBSelected);
        startPulse(button);
        BBSelected = button;
    } else {
        deselectUnit();
    }
}

void SceneBattle::OnButtonItem(int id) {
    if (id < 0 || id >= static_cast<int>(ItemButtons.size()))
        return;
    const std::shared_ptr<KBattleItem> button = ItemButtons[static_cast<std::size_t>(id)];
    if (inTutorial()) {
        const int state = tutorialState();
        if (state < 25)
            return;
        if (state == 25)
            requestNextTutorialStep();
    }
    // A refused press returns before anything is changed, so the earlier selection stays.
    if (!button->canClick)
        return;
    // Unit and skill selection exclude each other; OnTouch relies on this when it chooses between
    // a ship and a skill.
    UnitSelected = -1;
    if (ItemSelected == id) {
        deselectSkill();
        return;
    }
    ItemSelected = id;
    stopPulse(BBSelected);
    startPulse(button);
    BBSelected = button;
    // The button's ID is cast without a check, so skill ids have to match the eSkills values, 10
    // to 16.
    es_currentSkill = static_cast<eSkills>(button->ID);
}

// The loop does not stop at the first hit: each unsent button goes through OnButtonUnit, and the
// last one decides. With nothing selected and buttons 0, 1 and 2 unsent and filled, the selection
// passes over 0 and 1 and ends on 2. The flag lets the calls through in early tutorial states.
void SceneBattle::SelectNextUnit() {
    const bool tutorial = inTutorial();
    for (std::size_t i = 0; i < UnitButtons.size(); ++i)
        if (!UnitButtons[i]->isDeployed)
            OnButtonUnit(static_cast<int>(i), tutorial);
}

bool SceneBattle::isAvailableShip() {
    for (const auto& unit : UnitButtons)
        if (!unit->isDeployed)
            return true;
    // A side effect of the query: once the last ship has been sent, or when there are no unit
    // buttons, the landing places are hidden.
    if (engine::GameObject* places = go_shipPlace.get())
        places->SetActive(false);
    return false;
}

// ---- touches ----

void SceneBattle::rememberTouch() {
    // The mouse press wins over a touch. With neither in this frame the last position stays, and
    // isOverInterface keeps answering for it.
    if (engine::Input::GetMouseButtonDown(0))
        v3_touchpos = engine::Input::mousePosition();
    else if (engine::Input::touchCount() > 0)
        v3_touchpos = engine::Input::GetTouch(0).position;
}

// Tests where the press began, not where the pointer is now, so a touch that starts on a button
// and slides off still belongs to the interface. Only a hit object that itself carries a Button
// counts; labels and panels do not block the field.
bool SceneBattle::isOverInterface() const {
    for (const engine::RaycastResult& hit : engine::RaycastAllUI(v3_touchpos))
        if (hit.gameObject && hit.gameObject->GetComponent<engine::Button>())
            return true;
    return false;
}

void SceneBattle::OnTouchDown(const engine::Ray& ray) {
    // The rig may report the press before this frame's Update has seen it.
    rememberTouch();
    if (!isOverInterface())
        groundPoint(ray, vPosClicked);
}

void SceneBattle::OnTouchUp(const engine::Ray&) {
    if (isOverInterface())
        return;
    // Ends the long press's hold and gives the camera back its panning and inertia, undoing
    // OnLongPress.
    CommitEnabled = false;
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->camPanningUse = true;
        camera->InertiaUse = true;
    }
}

void SceneBattle::OnLongPress(const engine::Ray&) {
    // Holds the camera only while a unit is selected, and only once per press until OnTouchUp
    // clears the flag.
    if (UnitSelected == -1 || CommitEnabled)
        return;
    CommitEnabled = true;
    CommitAge = CommitPeriod;
    if (BECameraRTS* camera = BECameraRTS::instance.get()) {
        camera->camPanningUse = false;
        camera->InertiaUse = false;
    }
}

void SceneBattle::OnTouch(const engine::Ray& ray) {
    if (!KCommManager::instance.load() || isOverInterface())
        return;
    groundPoint(ray, vPosClicked);
    // The first tap on the field with no skill selected uses up the flag. If no unit is selected
    // either, a random one is picked, and the same tap then goes on to send its ship.
    if (b_isFirstTap && ItemSelected == -1) {
        b_isFirstTap = false;
        if (UnitSelected == -1 && !UnitButtons.empty())
            OnButtonUnit(engine::Random::Range(0, static_cast<int>(UnitButtons.size())), false);
    }
    // Reached with a skill, with nothing selected, or during a long press. In the last two cases
    // useSkillAt returns at once because ItemSelected is -1.
    if (UnitSelected == -1 || CommitEnabled) {
        if (inTutorial() && tutorialState() == 29)
            tutorialTapDone(true);
    } else {
        // A unit was selected, so no skill is: nothing to use.
        sendShip(ray);
        return;
    }
    useSkillAt(ray);
}

void SceneBattle::tutorialTapDone(bool hideOverlay) {
    DeploySeams::tutorialFreeArrow.call();
    if (hideOverlay) {
        DeploySeams::tutorialHide.call();
        if (engine::GameObject* panel = go_TutorialPanel.get())
            panel->SetActive(false);
    }
    setButtonsInteractable(goButtonRetreat.get(), true);
    if (engine::Button* next = nextOpponentBtn.get())
        next->setInteractable(true);
}

void SceneBattle::sendShip(const engine::Ray& ray) {
    // Called for its side effect too: it hides the landing places when no ship is left.
    if (!isAvailableShip())
        return;
    // The tap must hit some collider; the ground point in vPosClicked alone does not send a ship.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity,
                                  engine::LayerMask::kAllLayers))
        return;
    if (inTutorial()) {
        const int state = tutorialState();
        if (state < 28)
            return;
        if (state == 28) {
            requestNextTutorialStep();
            // This can change UnitSelected, which is why the selection is checked and copied only
            // after the tutorial block.
            SelectNextUnit();
        } else if (state == 29) {
            tutorialTapDone(false);
        }
    }
    // A ship goes out only for the button selected now.
    if (UnitSelected < 0 || UnitSelected >= static_cast<int>(UnitButtons.size()) || !hit.collider)
        return;
    const int selected = UnitSelected;
    const std::shared_ptr<KAttackUnit> button = UnitButtons[static_cast<std::size_t>(selected)];
    glm::vec3 point = vPosClicked;
    engine::Transform* hitTransform = hit.transform();
    const bool onPlace =
        hitTransform && hitTransform->gameObject()->name().find("ShipPlace") != std::string::npos;
    if (!onPlace) {
        // Between the places: the nearest place's closest point to the tap, on the ground.
        engine::Transform* places = go_shipPlace ? go_shipPlace->transform() : nullptr;
        engine::Transform* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (int i = 0; places && i < places->childCount(); ++i) {
            engine::Transform* place = places->GetChild(i);
            const glm::vec3 d = place->localPosition() - vPosClicked;
            // The squared distance is enough to find the smallest one and saves the root.
            const float distance = glm::dot(d, d);
            if (distance < best) {
                best = distance;
                nearest = place;
            }
        }
        // Leaves before the button is marked as sent, so the ship can still be used by a later
        // tap.
        if (!nearest) {
            engine::Log::warning("Battle: no landing place to send a ship to");
            return;
        }
        if (auto* collider = nearest->gameObject()->GetComponent<engine::Collider>())
            point = collider->bounds().ClosestPoint(vPosClicked);
        else
            point = nearest->position();
        point.y = 0.0F;
        if (NextOpponent* panel = nextOppPanel.get())
            if (panel->gameObject()->activeSelf())
                panel->gameObject()->SetActive(false);
    }
    // Must be set before SelectNextUnit below, which would otherwise offer this button again, and
    // it keeps a second tap from sending the same ship.
    button->isDeployed = true;
    button->changeToBW();
    engine::Log::info("Battle: ship " + button->shipUniqueID + " sent to (" +
                      std::to_string(std::lround(point.x)) + ", " +
                      std::to_string(std::lround(point.z)) + ") with " +
                      std::to_string(button->Count) + " units");
    AddShip(point, selected, button->model);
    // Clearing first matters because OnButtonUnit toggles: a button that was still selected could
    // be switched off instead of on.
    deselectUnit();
    SelectNextUnit();
}

void SceneBattle::useSkillAt(const engine::Ray& ray) {
    if (ItemSelected == -1 || es_currentSkill == eS_NONE)
        return;
    DeploySeams::dragonTurnTo.call(vPosClicked);
    engine::GameObject* area = nullptr;
    engine::GameObject* areaCenter = nullptr;
    engine::GameObject* groundHit = nullptr;
    bool areaSearched = false;
    // Collects the ground object and at most one flare area. A later building's area replaces an
    // earlier one, and a trap cancels them all: hits on buildings with ID 5, 25 and 7 leave no
    // area, so the ground object becomes the centre. The loop runs on after a trap because the
    // ground may still follow.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             ray, engine::Physics::kInfinity, engine::LayerMask::kAllLayers)) {
        engine::GameObject* go = hit.gameObject();
        if (!go)
            continue;
        if (go->CompareTag("Ground"))
            groundHit = go;
        if (areaSearched || !go->CompareTag("OnlyForFlare"))
            continue;
        // The flare area is a direct child of the building's object; areas under any other parent
        // are skipped.
        engine::Transform* parent = go->transform()->parent();
        auto* building = parent ? parent->gameObject()->GetComponent<Building>() : nullptr;
        if (!building)
            continue;
        if (building->ID >= 24 && building->ID <= 26) {
            // A trap's area ends the search with no flare area at all.
            area = nullptr;
            areaCenter = nullptr;
            areaSearched = true;
            continue;
        }
        area = go;
        areaCenter = building->goCenter.get();
    }
    // Area and centre stay a pair: the building's centre goes only with its own area. Both can be
    // null when neither ground nor building was hit.
    engine::GameObject* center = area ? areaCenter : groundHit;
    DeploySeams::doSkill.call(vPosClicked, engine::Ref<engine::GameObject>(center),
                              engine::Ref<engine::GameObject>(area));
    // Comes after doSkill, which works with the selected skill. Each use therefore needs a new
    // press of the skill button.
    deselectSkill();
}

// ---- ships and drops ----

void SceneBattle::AddShip(const glm::vec3& pos, int selected, int model) {
    runWorkers();
    KAudioManager::PlayOneShot(KAudioManager::eSound::es_28_1, 1.0F);
    engine::GameObject* go = go_shipPrefab ? engine::Object::Instantiate(go_shipPrefab) : nullptr;
    if (!go) {
        engine::Log::warning("Battle: no ship template, the ship is not sent");
        return;
    }
    go->transform()->setPosition(kShipStart);
    if (auto* logic = go->GetComponent<BuildingLogic>())
        logic->setLevel(model);
    Ship* ship = go->GetComponentInChildren<Ship>(true);
    if (!ship) {
        engine::Log::warning("Battle: the ship template carries no ship");
        return;
    }
    // Passes the hover point and the ground point separately: for pos (12, 0, 7) the ship stops at
    // (12, 4, 7) while the units are meant for y 0. The button index travels along so that
    // ShipArrived can find the button.
    ship->FlyToTarget(pos + glm::vec3(0.0F, kShipHover, 0.0F), pos, selected);
}

void SceneBattle::ShipArrived(Ship& s) {
    const int index = s.i_selectedUnit;
    // The index was taken when the ship left, and clearDeployButtons may have emptied the list
    // during the flight.
    if (index < 0 || index >= static_cast<int>(UnitButtons.size())) {
        engine::Log::warning("Battle: a ship arrived for no unit button (" + std::to_string(index) +
                             ")");
        return;
    }
    const int id = UnitButtons[static_cast<std::size_t>(index)]->ID;
    // IDs 1 to 9 map to consecutive sounds: ID 1 plays es_MONSTER_START_1, ID 3 the one two places
    // further. The enumerators must stay in that order; other IDs land silently.
    if (id >= 1 && id <= 9)
        KAudioManager::PlayOneShot(
            static_cast<KAudioManager::eSound>(
                static_cast<int>(KAudioManager::eSound::es_MONSTER_START_1) + id - 1),
            1.0F);
    // Several ships can be dropping at once; the handle refers only to the routine started last.
    addEnemyRoutine = StartCoroutine(dropUnits(index, s.v3_deployTarget));
}

// Each round waits, takes one unit from the button with Commit and lands it near the target; the
// routine ends when Commit refuses. If it succeeds five times, units land about 0.1 to 0.5 s after
// the start and the sixth round ends it. Both parameters are taken by value because they must
// outlive the caller across the waits.
engine::Routine SceneBattle::dropUnits(int index, glm::vec3 target) {
    const std::shared_ptr<KAttackUnit> button = UnitButtons[static_cast<std::size_t>(index)];
    int landed = 0;
    while (true) {
        co_await engine::wait::seconds(kDropInterval);
        // Nothing lands on the frozen field after the end.
        if (GameEnd)
            co_return;
        if (!button->Commit()) {
            engine::Log::info("Battle: " + std::to_string(landed) + " units landed from ship " +
                              button->shipUniqueID);
            co_return;
        }
        // Fetched anew each round, since the army record may be replaced during a wait. The local
        // army must stay in scope while record points into its list.
        auto manager = KCommManager::instance.load();
        auto army = manager ? manager->KGetAttackUnits() : nullptr;
        const KAttackUnits::Army* record = nullptr;
        if (army)
            for (const auto& entry : *army->l_armies)
                if (entry.Id == button->ID)
                    record = &entry;
        BEUnitManager* registry = BEUnitManager::instance.get();
        if (!record || !registry) {
            engine::Log::warning("Battle: unit " + std::to_string(button->ID) +
                                 " cannot land (no army record or no unit registry)");
            // Goes on to the next unit; the wait at the top of the loop keeps repeated failures
            // from spinning within one frame.
            continue;
        }
        // Scatters the units by up to 1 on each axis so they do not stack: a target of (10, 0, 5)
        // gives x from 9 to 11 and z from 4 to 6.
        const float x = engine::Random::Range(-1.0F, 1.0F);
        const float z = engine::Random::Range(-1.0F, 1.0F);
        BEUnit* unit = registry->Add(index, button->ID, 1, target + glm::vec3(x, 0.0F, z),
                                     glm::quat(1.0F, 0.0F, 0.0F, 0.0F), *record);
        if (unit) {
            ++landed;
            // Links the unit to its ship's button: updateUnitDeadCount finds the button by this
            // same id.
            unit->shipUniqueID = button->shipUniqueID;
            unit->SetState(UnitState::Chase, nullptr, glm::vec3(0.0F), false);
        }
        // The start is requested after a drop, not when the ship is sent, and again in each
        // further round until InGame is set.
        if (!InGame)
            GameStart();
    }
}
