/*
 * Connects modules that call each other only through seams, by installing in each seam a function
 * that reaches the real building, manager, counter or screen. InstallGameSeams runs all the
 * installers once for the process, before any scene is needed. For that reason the managers and
 * screens reached through an instance are looked up inside the functions at call time, and a call
 * made while that instance is missing does nothing. Results come back through reference arguments,
 * which keep the caller's value when there is nothing to report.
 */
#include "base/game_seams.h"

#include "base/building/building.h"
#include "base/building/building_model_seams.h"
#include "base/building/building_seams.h"
#include "base/building/building_work_seams.h"
#include "base/camera/be_camera_rts.h"
#include "base/camera/camera_seams.h"
#include "base/dock/ship.h"
#include "base/edit/edit_seams.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/town/town_seams.h"
#include "base/tutorial/tutorial_seams_install.h"
#include "base/worker/be_worker_manager.h"
#include "battle/battle_seams_install.h"
#include "battle/defense/defense_hooks.h"
#include "battle/result/result_seams_install.h"
#include "battle/unit/be_unit_manager.h"
#include "engine/core/number_format.h"
#include "ui/army/ui_dialog_army_training.h"
#include "ui/command/command_seams.h"
#include "ui/command/ui_command.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/counters/k_resources.h"
#include "ui/dialog/ui_dialog_info.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/dialog/ui_dialog_upgrade_ask.h"
#include "ui/flying/k_canvas.h"
#include "ui/overlay/ui_collect.h"
#include "ui/overlay/ui_in_game.h"
#include "ui/overlay/ui_info.h"
#include "ui/quest/screens_seams_install.h"
#include "ui/ship/ui_dialog_ship.h"
#include "ui/ship/ui_dialog_ship_current.h"
#include "ui/shop/shop_seams.h"
#include "ui/shop/ui_shop.h"

namespace {

// The Ship on an airship's model, if it has one.
Ship* ShipOf(Building& building) {
    // The model may be absent, which gives null; both callers then leave the building and its ship
    // data as they are.
    return building.goCenter ? building.goCenter->GetComponentInChildren<Ship>(true) : nullptr;
}

void InstallBuildingSeams() {
    BuildingSeams::addStand.install([](Building& building) { building.addStand(); });
    BuildingSeams::showUpgradeArrow.install(
        [](Building& building, bool shown) { building.ShowUpgradeArrow(shown); });
    BuildingWorkSeams::removeStand.install([](Building& building) { building.removeStand(); });
    // Data flows from the ship to the building here: the building takes over the ship's list, and
    // the ship's unit display is switched off. shipSetUniqueId below goes the other way and gives
    // the ship its building's id.
    BuildingWorkSeams::shipTakeData.install([](Building& building) {
        if (Ship* ship = ShipOf(building)) {
            building.l_shipData = ship->l_shipData;
            if (ship->go_ShipUnits)
                ship->go_ShipUnits->SetActive(false);
        }
    });
    BuildingWorkSeams::shipSetUniqueId.install([](Building& building) {
        if (Ship* ship = ShipOf(building))
            ship->s_uniqueID = building.s_UniqueID;
    });
}

void InstallWorkerSeams() {
    // The manager is fetched on each call and not captured, because it may not exist yet at
    // install time and may be another one later. The building pointer is passed on unchecked.
    BuildingWorkSeams::setWorker.install([](Building* building) {
        if (BEWorkerManager* manager = BEWorkerManager::instance.get())
            manager->SetWorker(building);
    });
    BuildingModelSeams::adjustWorkerToBuilding.install([] {
        if (BEWorkerManager* manager = BEWorkerManager::instance.get())
            manager->AdjustWorkerToBuilding();
    });
}

void InstallCounterSeams() {
    BuildingWorkSeams::subscribeCapUpgrade.install(
        [](engine::Connections& connections, std::function<void()> handler) {
            // The subscription goes into the caller's own connections, so the caller and not this
            // file decides how long the handler stays connected.
            connections += KResources::KEventCapUpgrade.subscribe(std::move(handler));
        });
    BuildingWorkSeams::resourceIcon.install(
        [](PayType type, engine::SpritePtr& icon) { icon = KResourceIcons::getIcon(type); });
    // The refund is added to the counter's target: with a target of 500, a refund of 200 calls
    // ChangeTo(700). The type arrives as a plain int and must be a PayType value; if there is no
    // counter for it, nothing is refunded.
    BuildingWorkSeams::refundResource.install([](int type, int value) {
        if (auto counter = KResources::Get(static_cast<PayType>(type)))
            counter->ChangeTo(counter->GetTarget() + value);
    });
    BuildingModelSeams::resourceByBuildingID.install(
        [](int id, PayType& type) { type = KResources::getResourceByBuildingID(id); });
}

void InstallScreenSeams() {
    BuildingWorkSeams::commandShow.install([](Building& building) { UICommand::Show(building); });
    BuildingWorkSeams::messageShow.install([](const BuildingMessageRequest& request) {
        // Translates the building's own request type into the message box's, so building code need
        // not know the dialog. Every behaviour other than BuyWithGem becomes a plain closing box.
        const auto behaviour = request.behaviour == BuildingMessageRequest::Behaviour::BuyWithGem
                                   ? UIDialogMessage::eBB_BUYWITHGEM
                                   : UIDialogMessage::eBB_CLOSE;
        UIDialogMessage::Show(request.message, request.buttonText, request.title, behaviour,
                              request.sender, request.prices);
    });
    // Resets only the shared flag and closes no box. The camera reads the same flag through
    // isModalShow on the next line, so it sees the change at its next query.
    BuildingWorkSeams::modalClear.install([] { UIDialogMessage::isModalShow = false; });
    CameraSeams::isModalShow.install([](bool& open) { open = UIDialogMessage::isModalShow; });
    UIDialogInfoSeam::show.install([](Building& building) { UIDialogInfo::Show(building); });
    UIDialogUpgradeAskSeam::show.install(
        [](Building& building) { UIDialogUpgradeAsk::Show(building); });
    BuildingWorkSeams::upgradeAskHide.install([] { UIDialogUpgradeAsk::Hide(); });
    UIDialogArmyTrainingSeam::show.install([] { UIDialogArmyTraining::Show(); });
    UIDialogSkillTrainingSeam::show.install([] { UIDialogSkillTraining::Show(); });
    UIDialogShipCurrentSeam::show.install([](int id, const std::string& uniqueId, int quantity) {
        UIDialogShipCurrent::Show(id, uniqueId, quantity);
    });
    UIDialogShipSeam::show.install([] { UIDialogShip::Show(); });
}

void InstallOverlaySeams() {
    // The caller's reference is written only when an object was made. It then receives that
    // object's UIInfo, or null if the prefab has none; with no UIInGame in the scene it keeps its
    // old value.
    BuildingModelSeams::addInGameUI.install(
        [](Building& building, const glm::vec3& offset, engine::Ref<UIInfo>& made) {
            UIInGame* manager = UIInGame::instance.get();
            if (!manager)
                return;
            if (engine::GameObject* ui =
                    manager->AddInGameUI(building.prefUIInfo, building.transform(), offset))
                made = ui->GetComponent<UIInfo>();
        });
    BuildingWorkSeams::collectLabel.install([](Building& building, int amount) {
        UIInGame* manager = UIInGame::instance.get();
        if (!manager)
            return;
        engine::GameObject* ui = manager->AddInGameUI(building.prefUICollect, building.transform(),
                                                      glm::vec3(0.0f, 1.5f, 0.0f));
        UICollect* label = ui ? ui->GetComponent<UICollect>() : nullptr;
        if (!label)
            return;
        // The amount is written grouped, 1500 as "1,500". A label without a Name text is still
        // initialised below.
        if (label->Name)
            label->Name->setText(engine::FormatGrouped(amount));
        label->Init(building.transform(), glm::vec3(0.0f, 1.0f, 0.0f));
    });
}

void InstallFlyingResourceSeams() {
    BuildingModelSeams::createFlyResources.install([](int id, const std::string& uniqueId) {
        if (KCanvas* canvas = KCanvas::instance.get())
            canvas->CreateFlyResources(id, uniqueId);
    });
    BuildingWorkSeams::flyingResources.install([](Building& building, int amount) {
        // The coroutine is started on the canvas, not on the building, so the building does not
        // have to host it while the resources fly.
        if (KCanvas* canvas = KCanvas::instance.get())
            canvas->StartCoroutine(canvas->StartFlyingResources(
                building.s_UniqueID, building.transform()->position(), static_cast<float>(amount)));
    });
}

// The town's calls into the shop and the airship dialog, and the shop's back into the town.
void InstallTownScreenSeams() {
    // Only House opens the house page; every other kind falls to the normal one.
    TownSeams::shopShow.install([](TownShopKind kind) {
        UIShop::Show(kind == TownShopKind::House ? ShopType::House : ShopType::Normal);
    });
    // The tutorial step runs as a coroutine on the shop itself and takes only the category from
    // the row; the airship dialog below takes the row's id in the same way. If the screen does not
    // exist the step is not started.
    TownSeams::shopShowCategory.install([](const TutorialObject& step, const TownTutorialRow& row) {
        if (UIShop* shop = UIShop::instance.get())
            shop->StartCoroutine(shop->ShowCategory(step, row.category));
    });
    TownSeams::shipShowItem.install([](const TutorialObject& step, const TownTutorialRow& row) {
        if (UIDialogShip* dialog = UIDialogShip::instance.get())
            dialog->StartCoroutine(dialog->ShowItem(step, row.id));
    });
    // The one call here that goes from the shop back into the town.
    ShopTownSeam::setInteractableAllButton.install([](bool interactable) {
        if (SceneTown* town = SceneTown::instance.get())
            town->setInteractableAllButton(interactable);
    });
}

void InstallEditSeams() {
    // Lets the editor empty the map of units without depending on the battle code's unit manager.
    EditSeams::removeAllUnits.install([] {
        if (BEUnitManager* units = BEUnitManager::instance.get())
            units->RemoveAll();
    });
}

void InstallCameraSeams() {
    // Dock code moves the camera through this; without a camera in the scene the request is
    // dropped, not kept for later.
    DockCameraSeams::setCameraPosition.install([](const glm::vec3& position) {
        if (BECameraRTS* camera = BECameraRTS::instance.get())
            camera->SetCameraPosition(position);
    });
}

}  // namespace

// The nine installers defined above fill different seams and read none of each other's, so their
// order among themselves is free. The last five calls install seams defined in other modules. A
// new group of seams has to be called from here, or its functions are never installed.
void InstallGameSeams() {
    InstallBuildingSeams();
    InstallWorkerSeams();
    InstallCounterSeams();
    InstallScreenSeams();
    InstallCameraSeams();
    InstallTownScreenSeams();
    InstallEditSeams();
    InstallOverlaySeams();
    InstallFlyingResourceSeams();
    InstallDefenseHooks();
    InstallBattleSeams();
    InstallBattleResultSeams();
    InstallScreensSeams();
    InstallTutorialSeams();
}
