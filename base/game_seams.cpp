#include "base/game_seams.h"

#include "base/building/building.h"
#include "base/building/building_work_seams.h"
#include "base/grid/be_ground.h"
#include "base/worker/be_worker_manager.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/counters/k_resources.h"

void InstallGameSeams() {
    BuildingWorkSeams::setWorker.install([](Building* building) {
        if (BEWorkerManager* manager = BEWorkerManager::instance.get())
            manager->SetWorker(building);
    });
    BuildingWorkSeams::subscribeCapUpgrade.install(
        [](engine::Connections& connections, std::function<void()> handler) {
            connections += KResources::KEventCapUpgrade.subscribe(std::move(handler));
        });
    BuildingWorkSeams::resourceIcon.install(
        [](PayType type, engine::SpritePtr& icon) { icon = KResourceIcons::getIcon(type); });
    BuildingWorkSeams::refundResource.install([](int type, int value) {
        if (auto counter = KResources::Get(static_cast<PayType>(type)))
            counter->ChangeTo(counter->GetTarget() + value);
    });
}
