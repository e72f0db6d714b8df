// SceneTown: the end of the load (clouds, music, workers, tutorial start), the timed boxes,
// the opening camera move and leaving the town.
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/town/find_opponent.h"
#include "base/town/scene_town.h"
#include "base/town/town_camera.h"
#include "base/town/town_seams.h"
#include "base/worker/be_worker_manager.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_manager.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {
// The not-enough-gems box waits for the request's overlay to go (game time).
constexpr double kNotEnoughGemsWaitSeconds = 0.3;
// The clouds close for this long before the next scene loads (game time).
constexpr double kLeaveSeconds = 1.0;
// After the load: the ships' unit counts and the shadow setting (game time).
constexpr double kAfterLoadSeconds = 1.0;
// The first tutorial step is asked for this long after the load (game time).
constexpr double kTutorialStartSeconds = 1.0;
}  // namespace

// Runs once per map, when the pass after the last building reports the end of the load. It opens
// the clouds, drops the load's data, starts sounds and workers, and only then sets
// b_canUpdateGame, which lets the playing part of the fixed step run.
void SceneTown::completeLoad() {
    ++completions_;
    // The bar and the clouds are touched only while the curtain is up. If it is missing or already
    // inactive, the rest of the load still completes.
    if (LoadingLogic* logic = loadingLogic.get(); logic && logic->gameObject()->activeSelf()) {
        logic->setLoadingValue(1.0f);
        logic->doCloud();
        engine::Log::info("Town: clouds opening");
    }
    KPlayerData::b_isInLoad = false;
    KPlayerData::fu_buildings.set(emptyList<KPlayerData::UserMapBuilding>());
    loadingUser_.reset();
    b_canPlaySounds = true;
    engine::Log::info("Town: base loaded, " + std::to_string(loading_.added()) + " buildings");
    KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_TOWN_MUSIC, 0.1f);
    KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_AMBIENT, 0.3f);
    startWorkers();
    StartCoroutine(afterLoad());
    KPlayerData::loadData();
    b_canUpdateGame = true;
    // With a tutorial due the HUD stays locked, and showTutorialStep later frees the button a step
    // asks for. Otherwise all six buttons are freed at once.
    if (KPlayerData::b_needTutorial) {
        setInteractableAllButton(false);
        if (engine::GameObject* panel = go_TutorialPanel.get())
            panel->SetActive(true);
        StartCoroutine(tutorialStart());
    } else {
        setInteractableAllButton(true);
        if (engine::GameObject* panel = go_TutorialPanel.get())
            panel->SetActive(false);
    }
}

// Does nothing while the manager reports available workers, so a second completed load does not
// add another ten.
void SceneTown::startWorkers() {
    BEWorkerManager* manager = BEWorkerManager::instance.get();
    if (!manager || manager->GetAvailableWorkerCount() > 0)
        return;
    i_userMapBuildingCount = 0;
    manager->CreateWorker(10);
    if (BEGround* ground = BEGround::instance())
        ground->SetWorkingBuildingWorker();
    engine::Log::info("Town: " + std::to_string(manager->Workers.size()) + " workers");
}

engine::Routine SceneTown::afterLoad() {
    co_await engine::wait::seconds(kAfterLoadSeconds);
    if (auto manager = KCommManager::instance.load())
        manager->getUnitCountInShips();
    TownSeams::optionRemoveShadows.call(false);
}

engine::Routine SceneTown::tutorialStart() {
    // The buttons are switched off again after the wait, so whatever enabled them in that second
    // cannot let the player act before the first step arrives.
    co_await engine::wait::seconds(kTutorialStartSeconds);
    setInteractableAllButton(false);
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(false);
}

engine::Routine SceneTown::notEnoughGems() {
    co_await engine::wait::seconds(kNotEnoughGemsWaitSeconds);
    UIDialogMessage::Show("There is not enough Diamonds", "Ok", std::string("Whoops!"),
                          UIDialogMessage::eBB_CLOSE);
}

// Takes the whole waiting list at once and starts one wait per result, so two answers that came
// close together each run their own wait.
void SceneTown::startFindOpponentWaits() {
    for (int result : handoff->takeWaitingFindOpponent())
        StartCoroutine(findOpponentWait(result));
}

engine::Routine SceneTown::findOpponentWait(int result) {
    // This wait runs in real time, unlike the game-time waits in this file. Afterwards it only
    // raises a flag, and the next fixed step shows the matching box.
    co_await engine::wait::realtime(kFindOpponentWaitSeconds);
    switch (FindOpponentOutcomeOf(result)) {
        case FindOpponentOutcome::AttackWithGem:
            b_canAttackWithGem = true;
            break;
        case FindOpponentOutcome::NotEnoughGems:
            b_canNoGamForAttack = true;
            break;
        case FindOpponentOutcome::NoUnits:
            b_noUnits = true;
            break;
        default:
            break;
    }
}

void SceneTown::changeScene(const std::string& /*scene*/) {
    StartCoroutine(leave("Battle"));
}

void SceneTown::changeToView(const std::string& /*scene*/) {
    StartCoroutine(leave("ViewUser"));
}

// The scene name is taken by value because the routine lives on across its wait, after the
// caller's string has gone.
engine::Routine SceneTown::leave(std::string scene) {
    // One way out: a second request while the clouds close changes nothing.
    if (leaving_)
        co_return;
    // Set before the wait, so a second request made during the closing second ends at the check
    // above. The first request decides the scene: a view request after a battle request still
    // leads to the battle.
    leaving_ = true;
    if (UIDialogMessage::IsShow())
        UIDialogMessage::Hide();
    if (LoadingLogic* logic = loadingLogic.get()) {
        // The curtain's object can be inactive once the clouds have opened, so it is switched on
        // before it is set up and the clouds are started.
        logic->gameObject()->SetActive(true);
        logic->initLoading(false, true);
        logic->doCloud();
    }
    engine::Log::info("Town: leaving for " + scene);
    co_await engine::wait::seconds(kLeaveSeconds);
    LoadingManager::LoadScene(engine::GameObject::Find("Canvas"), scene);
}

// Polls each frame until the opening move can start. It waits while the curtain is active in
// either sense, and while there is no rig; a town without a curtain does not wait for one.
void SceneTown::LateUpdate() {
    if (!b_canMoveCamera)
        return;
    if (LoadingLogic* logic = loadingLogic.get())
        if (logic->isActive() || logic->gameObject()->activeSelf())
            return;
    BECameraRTS* rig = BECameraRTS::instance.get();
    if (!rig)
        return;
    // Cleared before the move is tried, so there is one attempt only, even if the rig turns out to
    // have no camera.
    b_canMoveCamera = false;
    if (StartTownOpeningMove(*rig))
        engine::Log::info("Town: the clouds have opened, the camera moves in");
}
