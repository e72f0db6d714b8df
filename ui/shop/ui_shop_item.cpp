/*
 * Turns a shop offer into a new, still unplaced building on the town grid. KInit stores the offer
 * and sets up either the buildable or the disabled look; Awake connects the button to Clicked.
 * Clicked creates the building, finds it a place, selects it and hides the shop, and undoes the
 * creation if no place is found. The counts taken in KInit reach other code through KPlayerData
 * when the tile is clicked.
 */
#include "ui/shop/ui_shop_item.h"

#include <glm/vec3.hpp>

#include "base/dock/k_dock.h"
#include "base/grid/be_ground.h"
#include "base/worker/be_worker_manager.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/selectable.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/shop/ui_shop.h"

namespace {

using engine::handles::write;

void setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

// A missing worker manager counts as no free worker, so nothing can be bought without one.
bool workerAvailable() {
    BEWorkerManager* workers = BEWorkerManager::instance.get();
    return workers && workers->WorkerAvailable();
}

// Goes through Hide, so the tutorial's tap lock applies here as well.
void closeShop() {
    if (UIShop* shop = UIShop::instance.get())
        shop->Hide();
}

}  // namespace

void UIShopItem::Awake() {
    if (engine::Button* b = button.get()) {
        engine::Ref<UIShopItem> self(this);
        b->onClick.AddListener([self] {
            if (UIShopItem* item = self.get())
                item->Clicked();
        });
    }
}

void UIShopItem::KInit(std::shared_ptr<const Entry> entry) {
    if (!entry) {
        engine::Log::info("NULL");
        return;
    }
    write(Name, entry->Name.value_or(""));
    write(Info, entry->Description.value_or(""));
    // Shares ownership of the offer, because Clicked reads it long after KInit has returned.
    shop_building = entry;
    if (engine::Image* icon = Icon.get())
        icon->sprite = KResourceIcons::getBuildingIcon(entry->ID, 0);

    engine::Button* b = button.get();
    // Prices are added to the rows already there, so KInit is meant to run once per tile. Only
    // this branch stores the counts; a disabled tile keeps 0 and 0. A current count of 2 with a
    // maximum of 5 reads "2/5".
    if (entry->CanBuild) {
        if (KShopPriceRoot* prices = PriceRoot.get())
            for (const auto& price : entry->BuildPrice)
                prices->AddPrice(price.MaterialType, price.Value);
        write(BuildTimeInfo, "Time");
        write(BuildTime, BENumber::SecToString(entry->BuildTime));
        write(BuildCountInfo, "Count");
        write(BuildCount,
              std::to_string(entry->CurrentCount) + "/" + std::to_string(entry->MaxCount));
        i_Count = entry->CurrentCount;
        i_CountMax = entry->MaxCount;
        setActive(goDisabled, false);
        setActive(goBuild, true);
        if (b)
            b->setInteractable(true);
    } else {
        write(DisabledInfo, entry->WhyCantBuild.value_or(""));
        setActive(goDisabled, true);
        setActive(goBuild, false);
        if (b)
            b->setInteractable(false);
    }
}

void UIShopItem::Clicked() {
    if (!b_canClick)
        return;
    // Cleared before any check, so a quick second click cannot create a second building.
    b_canClick = false;
    KPlayerData::i_CurrentlySelectedCount = i_Count;
    KPlayerData::i_CurrentlySelectedCountMax = i_CountMax;

    const Entry* entry = shop_building.get();
    // A missing offer or one that cannot be built ends in the same message as busy workers.
    if (!entry || !entry->CanBuild || !workerAvailable()) {
        UIDialogMessage::Show("Workers are busy!", "Ok", std::string("Whoops!"),
                              UIDialogMessage::eBB_CLOSE);
        return;
    }
    BEGround* ground = BEGround::instance();
    if (!ground)
        return;
    const BEGround::sBuilding made = ground->BuildingAdd(nullptr, nullptr, nullptr, entry);
    Building* building = made.building.get();
    if (!building)
        return;

    // An airship takes a dock place, so it skips the tile search below.
    if (entry->ID == Building::AIRSHIP) {
        KDock* dock = KDock::instance.get();
        if (!dock || !dock->AddShip(made, 0)) {
            engine::Log::info("shop: no free dock place for the airship");
            ground->BuildingDelete(made);
            return;
        }
        ground->BuildingSelect(made);
        closeShop();
        return;
    }

    // Starts at the origin; MoveToVacantTilePos then picks the real position, and CheckLandable
    // has to follow it to judge the final tile.
    building->Move(glm::vec3(0.0f), false);
    if (!ground->MoveToVacantTilePos(*building)) {
        engine::Log::info("shop: no vacant place for the new building");
        ground->BuildingDelete(made);
        return;
    }
    building->CheckLandable();
    engine::Log::info("Town: bought " +
                      entry->Name.value_or("building " + std::to_string(entry->ID)) +
                      ", placed at tile (" + std::to_string(static_cast<int>(building->tilePos.x)) +
                      ", " + std::to_string(static_cast<int>(building->tilePos.y)) + ")");
    // Hide leaves the selection alone, whereas opening the shop lands or deletes it, so the new
    // building stays selected.
    ground->BuildingSelect(made);
    closeShop();
}
