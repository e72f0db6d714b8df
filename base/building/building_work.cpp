// Building: the work operations (main thread): showing, ending and cancelling a job, the
// harvest, the local removal and paying for it.
//
// Decision (removal pricing): this client has no definition tables (nothing fills
// TBDatabase), so a removal is priced by the building's own definition record `def`, which
// the object template gives with default values: no build price and no removal time. A
// removal of such a building therefore costs nothing and ends at once. When a definition does
// carry a price, PayforBuild checks it against the resource counters of the definitions
// registry; a price whose counter is missing cannot be checked and counts as not payable.
//
// A job with a total time of 0 or less shows a full progress bar instead of dividing by its
// total. The airship and the dragon lair hold the builder for as long as their job runs (the
// worker manager lets no other job start meanwhile), so cancelling their job releases it.
#include <cmath>
#include <string>

#include "base/building/building.h"
#include "base/building/building_seams.h"
#include "base/building/building_work_parts.h"
#include "base/building/building_work_seams.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/definitions/tb_database.h"
#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "client/services/be_tween.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"

using building_work::isShown;
using building_work::setShown;

namespace {

void play(KAudioManager::eSound sound) {
    KAudioManager::PlayOneShot(sound, 0.0f);
}

void saveScene() {
    if (SceneBase* scene = CurrentScene::Get())
        scene->Save();
}

std::string levelText(const Building& b) {
    if (b.bt && b.bt->Category == TargetType::Deco)
        return "";
    return "Level " + std::to_string(b.Level);
}

}  // namespace

void Building::ShowUpgradeArrow(bool shown) {
    if (go_upgradeArrow)
        go_upgradeArrow->SetActive(shown);
}

bool Building::Upgrade() {
    if (InUpgrade)
        return false;
    UpgradeCompleted = false;
    InUpgrade = true;
    const bool ownJob = ea_Type == KComm::eAO_BUILDING;
    if (ownJob)
        ShowUpgradeArrow(false);
    if (!(UpgradeTimeTotal > 0.0f))
        return false;

    if (ID == AIRSHIP) {
        play(ownJob ? KAudioManager::eSound::eS_UPGRADE_BUILDING
                    : KAudioManager::eSound::eS_MONSTER_UPGRADE);
        BuildingWorkSeams::shipTakeData.call(*this);
    } else if (ownJob) {
        play(KAudioManager::eSound::eS_UPGRADE_BUILDING);
    }

    UIInfo* info = uiInfo.get();
    if (info) {
        building_work::showTimer(*info, UpgradeTimeLeft, UpgradeTimeTotal);
        building_work::fadeIn(info->groupProgress, 0.3f);
    }
    if (!ownJob) {
        if (ID != AIRSHIP)
            play(KAudioManager::eSound::eS_MONSTER_UPGRADE);
        if (info && info->TrainingImage) {
            const std::string folder =
                ea_Type == KComm::eAO_SKILL ? "KGUI/SkillTraining/" : "KGUI/ArmyTraining/Portrait/";
            info->TrainingImage->sprite =
                engine::Resources::Load<engine::Sprite>(folder + std::to_string(i_attackerIconID));
            info->TrainingImage->gameObject()->SetActive(true);
        }
    } else {
        if (info && info->TrainingImage)
            info->TrainingImage->gameObject()->SetActive(false);
        if (!building_work::noScaffold(ID))
            BuildingSeams::addStand.call(*this);
        BuildingWorkSeams::setWorker.call(this);
    }
    return true;
}

void Building::UpgradeEnd(int model, bool upgradeAvailable) {
    UpgradeCompleted = false;
    InUpgrade = false;
    if (UIInfo* info = uiInfo.get())
        setShown(info->groupProgress, false);
    if (ea_Type == KComm::eAO_BUILDING)
        ShowUpgradeArrow(upgradeAvailable);

    if (ID == DRAGON_RIDER) {
        BuildingWorkSeams::setWorker.call(nullptr);
        if (UIInfo* info = uiInfo.get(); info && info->Level)
            info->Level->setText(levelText(*this));
        return;
    }

    Init(ID, Level, s_UniqueID, f_range, f_nonrange, upgradeAvailable, model, !Collectable);
    if (!building_work::noScaffold(ID))
        BuildingWorkSeams::removeStand.call(*this);
    BuildingWorkSeams::setWorker.call(nullptr);

    if (BEGround* grid = ground(); grid && grid->lastSelected.get() == this) {
        if (IsTrap(ID) && Level == 1)
            Land(true, false);
        BuildingWorkSeams::commandShow.call(*this);
    }
    if (ID == AIRSHIP)
        building_work::askUnitCountsLater(*this);
    building_work::askTutorialLater(*this);
}

void Building::UpgradeCancel(const kcomm_types::List<kcomm_types::Material>& /*refunds*/) {
    UpgradeCompleted = false;
    InUpgrade = false;
    if (UIInfo* info = uiInfo.get())
        setShown(info->groupProgress, false);
    if (!building_work::noScaffold(ID))
        BuildingWorkSeams::removeStand.call(*this);
    if (IsFixedPlace(ID))
        BuildingWorkSeams::setWorker.call(nullptr);
    if (ID == AIRSHIP)
        building_work::askUnitCountsLater(*this);
    saveScene();
}

void Building::Collect(int amount) {
    if (amount > 0) {
        BuildingWorkSeams::collectLabel.call(*this, amount);
        BuildingWorkSeams::flyingResources.call(*this, amount);
    }
    Collectable = false;
    UIInfo* info = uiInfo.get();
    if (info && isShown(info->groupCollect)) {
        engine::GameObject* group = info->groupCollect->gameObject();
        BETween::alpha(group, 0.3f, 1.0f, 0.0f);
        BETween::enable(group, 0.3f, true, false);
    }
}

bool Building::HasCompletedWork() {
    // A building that produces nothing has nothing to harvest, whatever its flag says.
    if (!Collectable || eProdType == PayType::NONE)
        return false;
    auto manager = KCommManager::instance.load();
    if (!manager)
        return false;
    manager->harvestProducts(s_UniqueID);
    return true;
}

bool Building::Remove() {
    if (InRemove)
        return false;
    if (Level > 0 && PayforBuild(def) != PayType::NONE)
        return false;
    RemoveCompleted = false;
    InRemove = true;
    if (RemoveTimeTotal > 0.0f) {
        RemoveTimeLeft = RemoveTimeTotal;
        if (UIInfo* info = uiInfo.get()) {
            building_work::showTimer(*info, RemoveTimeLeft, RemoveTimeTotal);
            building_work::fadeIn(info->groupProgress, 0.3f);
        }
    } else {
        // Done at once: the building is gone, and no worker is given a job on it.
        RemoveEnd();
        return true;
    }
    BuildingWorkSeams::setWorker.call(this);
    return true;
}

void Building::RemoveEnd() {
    RemoveCompleted = false;
    InRemove = false;
    BEGround* grid = ground();
    if (BEGround::buildingSelected.building.get() == this)
        BEGround::buildingSelected = BEGround::sBuilding{};
    Land(false, false);
    if (grid)
        grid->BuildingRemove(*this);
    transform()->SetParent(nullptr, true);
    engine::Object::Destroy(gameObject());
    saveScene();
    BuildingWorkSeams::setWorker.call(nullptr);
}

void Building::RemoveCancel(const kcomm_types::List<kcomm_types::Material>& refunds) {
    RemoveCompleted = false;
    InRemove = false;
    if (UIInfo* info = uiInfo.get())
        setShown(info->groupProgress, false);
    RefundBuild(refunds);
    saveScene();
}

int Building::GetRemoveFinishGemCount() const {
    if (!InRemove || RemoveCompleted)
        return 0;
    const int seconds = static_cast<int>(std::trunc(std::max(RemoveTimeLeft, 0.0f)));
    return std::max(1, (seconds + 1) / 60);
}

PayType Building::PayforBuild(const BuildingDef& definition) {
    auto counterOf = [](int type) -> PayCounter* {
        const auto pay = TBDatabase::GetPayDef(type);
        return pay ? pay->Number.get() : nullptr;
    };
    for (int type = 0; type < kPayTypeCount; ++type) {
        const int price = definition.BuildPrice[type];
        if (price <= 0)
            continue;
        PayCounter* counter = counterOf(type);
        if (!counter || price > counter->GetTarget())
            return static_cast<PayType>(type);
    }
    for (int type = 0; type < kPayTypeCount; ++type) {
        const int price = definition.BuildPrice[type];
        if (price > 0)
            if (PayCounter* counter = counterOf(type))
                counter->ChangeTo(counter->GetTarget() - price);
    }
    if (BEGround* grid = ground())
        grid->CapacityCheck();
    return PayType::NONE;
}

void Building::RefundBuild(const kcomm_types::List<kcomm_types::Material>& refunds) {
    if (!refunds)
        return;
    for (const auto& material : *refunds)
        BuildingWorkSeams::refundResource.call(material.MaterialType, material.Value);
}
