// Building: its fixed step (the server events taken over from the receive thread, in a fixed
// order), its per-frame timers and badge, and the restart when focus comes back with a job's
// timer run out. Main thread.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/building/building.h"
#include "base/building/building_work_parts.h"
#include "base/building/building_work_seams.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/services/be_time.h"
#include "client/services/sec_to_string.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/log.h"

using building_work::isShown;
using building_work::setAlpha;
using building_work::setShown;

namespace {

// Results of a start request that lacks resources, and that lacks gems.
bool resourcesMissing(int result) {
    return result == 1 || result == 7;
}
bool gemsMissing(int result) {
    return result == 2 || result == 6;
}

void showButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (button)
        button->gameObject()->SetActive(shown);
}

// Waits two seconds and then asks InUpgrading() again, so a job that ended meanwhile cancels the
// restart. Otherwise the connection is dropped and the game goes back through the "Intro" scene.
engine::Routine restartWhenStillInWork(Building& building) {
    co_await engine::wait::seconds(2.0);
    if (!building.InUpgrading())
        co_return;
    if (auto manager = KCommManager::instance.load())
        manager->closeConnection();
    // Set before the scene load so that the flag is already in place when "Intro" starts.
    KPlayerData::isReconnect = true;
    engine::SceneManager::LoadScene("Intro");
}

}  // namespace

// Works through the event flags in a fixed order and clears each one before acting on it, so an
// event is handled once. Some branches return early; flags further down then stay set for a later
// step. For example, a finished training returns before the harvest block, and a harvest that is
// also pending waits.
void Building::FixedUpdate() {
    building_work::takeEvents(*this);

    // The town hall's upgrade arrow after the player's level-up.
    if (b_canUpgradeCapitolium) {
        // Cleared on whichever building carries it, but just the town hall shows the arrow, and it
        // alone resets the player's shared flag.
        b_canUpgradeCapitolium = false;
        if (ID == CAPITOLIUM && KPlayerData::b_canUpgradeCapitolium.load()) {
            ShowUpgradeArrow(true);
            KPlayerData::b_canUpgradeCapitolium = false;
        }
    }

    // Work finished.
    if (b_isConstructionFinished) {
        b_isConstructionFinished = false;
        KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_3, 0.0f);
        // Training and unit upgrades leave the building's level and model alone, so they end here
        // without UpgradeEnd and its Init.
        if (ea_Type != KComm::eAO_BUILDING) {
            engine::Log::info("Town: " + s_UniqueID +
                              (ea_Type == KComm::eAO_ARMY_TRAINING ? " training finished"
                                                                   : " unit upgrade finished"));
            InUpgrade = false;
            UpgradeCompleted = false;
            if (UIInfo* info = uiInfo.get()) {
                setShown(info->groupInfo, false);
                setShown(info->groupProgress, false);
            }
            if (BEGround* grid = ground())
                grid->BuildingLandUnselect();
            building_work::askTutorialLater(*this);
            return;
        }
        if (ID == AIRSHIP)
            BuildingWorkSeams::shipSetUniqueId.call(*this);
        // Logged before UpgradeEnd, which rebuilds the building through Init. The false passed to
        // it hides the upgrade arrow; the grid's check of l_upgrades comes afterwards, so
        // UpgradeEnd cannot undo its outcome.
        engine::Log::info("Town: " + s_UniqueID + " construction finished, level " +
                          std::to_string(Level));
        UpgradeEnd(i_currentModel, false);
        if (BEGround* grid = ground())
            grid->CheckBuildingUpgrade(l_upgrades);
    }

    // Harvest.
    if (b_canHarvest) {
        b_canHarvest = false;
        // The empty-id test matters because a record without a building id is read as "" below and
        // would otherwise match a building that has no id yet.
        if (l_harvestBuildings && !s_UniqueID.empty())
            for (const auto& record : *l_harvestBuildings)
                if (record.BuildingUniqueId.value_or("") == s_UniqueID) {
                    engine::Log::info("Town: " + s_UniqueID + " harvested " +
                                      std::to_string(record.Value));
                    // Collect also clears Collectable and fades the bubble out. When no record
                    // carries this id, it is not called and the bubble stays.
                    Collect(record.Value);
                    break;
                }
    }

    // Start of construction.
    if (b_isStartConstruction) {
        b_isStartConstruction = false;
        // The energy shield, and a trap with no build time, have no job to show: no timer,
        // scaffold or worker.
        if (ID == ENERGY_SHIELD || (IsTrap(ID) && UpgradeTimeTotal == 0.0f))
            return;
        if (ea_Type != KComm::eAO_BUILDING) {
            const std::string job = ea_Type == KComm::eAO_ARMY_TRAINING
                                        ? " training army " + std::to_string(i_attackerIconID)
                                        : " upgrading " + s_unitUniqeID;
            engine::Log::info("Town: " + s_UniqueID + job + ", " +
                              std::to_string(static_cast<int>(UpgradeTimeTotal)) + " s");
            // Upgrade returns false when a job is already running or the total time is not above
            // 0; the command panel is then left as it is.
            if (Upgrade())
                BuildingWorkSeams::commandShow.call(*this);
            return;
        }
        engine::Log::info("Town: " + s_UniqueID + " construction started, " +
                          std::to_string(static_cast<int>(UpgradeTimeTotal)) + " s");
        // A new building at level 0 is first landed on the grid, and its commands are shown
        // whatever Upgrade returns. From level 1 on, the commands are refreshed and the upgrade
        // question is closed just when a job really started.
        if (Level == 0) {
            Land(true, false);
            Upgrade();
            BuildingWorkSeams::commandShow.call(*this);
        } else if (Upgrade()) {
            BuildingWorkSeams::commandShow.call(*this);
            BuildingWorkSeams::upgradeAskHide.call();
        }
    }

    // Not enough resources or gems.
    if (b_canShowNotEnough) {
        b_canShowNotEnough = false;
        BuildingMessageRequest request;
        request.title = "Whoops!";
        request.sender = gameObject();
        request.prices = l_resources;
        // Results 1 and 7 offer to pay the difference, with the gem amount as the button's text.
        // Results 2 and 6 give a plain notice half a second later. Other results show nothing.
        if (resourcesMissing(i_dataresult)) {
            BuildingWorkSeams::upgradeAskHide.call();
            request.message = "More Resource Required";
            request.buttonText = std::to_string(i_gem_needed);
            request.behaviour = BuildingMessageRequest::Behaviour::BuyWithGem;
            BuildingWorkSeams::messageShow.call(request);
        } else if (gemsMissing(i_dataresult)) {
            request.message = "There is not enough Diamonds";
            request.buttonText = "Ok";
            request.behaviour = BuildingMessageRequest::Behaviour::Close;
            // The request holds a plain pointer to the sender, which could be destroyed during the
            // delay. The Ref is captured beside it and the pointer is read from it again just
            // before the message is shown.
            engine::Ref<engine::GameObject> sender = gameObject();
            building_work::later(*this, 0.5, [request, sender]() mutable {
                request.sender = sender.get();
                BuildingWorkSeams::messageShow.call(request);
            });
        }
        i_dataresult = 0;
    }
}

// Without a badge or outside the town nothing here advances, the removal timer included.
void Building::Update() {
    UIInfo* info = uiInfo.get();
    if (!info || CurrentScene::Type() != SceneType::Town)
        return;
    // The game clock's frame time; a scene without the game clock falls back to the engine's.
    const float delta = BETime::instance ? BETime::deltaTime : engine::Time::deltaTime();

    // The collect bubble of a producer with something to harvest.
    if (Collectable && eProdType != PayType::NONE && !isShown(info->groupCollect)) {
        engine::SpritePtr icon;
        BuildingWorkSeams::resourceIcon.call(eProdType, icon);
        if (info->CollectIcon)
            info->CollectIcon->sprite = icon;
        building_work::fadeIn(info->groupCollect, 0.2f);
        setShown(info->groupInfo, false);
        showButton(info->btn_collect, true);
        showButton(info->btn_full, isStorageFull);
    }

    // The work timer counts down for display only; the server ends the job.
    if (InUpgrade && !UpgradeCompleted) {
        // Clamped at 0, so 0.01 s left and a frame of 0.016 s give 0, not a negative time. A job
        // resting at 0 with InUpgrade still set is what OnApplicationFocus looks for.
        UpgradeTimeLeft = std::max(0.0f, UpgradeTimeLeft - delta);
        building_work::showTimer(*info, UpgradeTimeLeft, UpgradeTimeTotal);
        setAlpha(info->groupProgress, 1.0f);
    } else if (!InUpgrade) {
        setShown(info->groupProgress, false);
    }

    // The removal timer ends the removal.
    if (InRemove) {
        RemoveTimeLeft -= delta;
        if (RemoveTimeLeft < 0.0f) {
            RemoveTimeLeft = 0.0f;
            RemoveCompleted = true;
            RemoveEnd();
            // RemoveEnd has destroyed the game object, so the badge must not be touched after it.
            return;
        }
        if (RemoveCompleted) {
            if (info->TimeLeft)
                info->TimeLeft->setText("Completed!");
            if (info->Progress)
                info->Progress->setValue(
                    building_work::progressOf(RemoveTimeLeft, RemoveTimeTotal));
        } else {
            building_work::showTimer(*info, RemoveTimeLeft, RemoveTimeTotal);
        }
        setShown(info->groupProgress, true);
        setAlpha(info->groupProgress, 1.0f);
    }
}

// Acts when focus returns in the town while a job is still marked as running although its
// displayed time is used up, meaning that its end has not been handled here.
void Building::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || CurrentScene::Type() != SceneType::Town)
        return;
    if (!InUpgrade || UpgradeTimeLeft > 0.0f)
        return;
    // Focus can come and go several times within the two-second wait; the stored routine keeps a
    // second restart from being started beside the first.
    if (focusRestart.status() == engine::RoutineStatus::Running)
        return;
    focusRestart = StartCoroutine(restartWhenStillInWork(*this));
}

// This also stops a restart that is still waiting, so no scene load follows during shutdown.
void Building::OnApplicationQuit() {
    StopAllCoroutines();
}
