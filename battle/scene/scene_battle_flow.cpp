// The battle's way from the lobby to its end and out of the scene: the start request, the end
// report, freezing the field, Retreat and the two scene changes.
#include <memory>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "battle/scene/battle_end_seams.h"
#include "battle/scene/battle_seams.h"
#include "battle/scene/scene_battle.h"
#include "client/comm/kcomm_manager.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_manager.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"

void SceneBattle::GameStart() {
    engine::Log::info("GAMESTART!!!!");
    if (InGame)
        return;
    isStartAttackCalled = true;
    if (auto manager = KCommManager::instance.load())
        manager->startAttack();
}

void SceneBattle::GameEndProcess(const KEndAttackReport& rep) {
    if (!InGame || GameEnd) {
        // Before the start, or a second report: the battle has no end to show for it.
        engine::Log::info("Battle: end report ignored");
        return;
    }
    GameEnd = true;
    StartCoroutine(endDisplay(std::make_shared<const KEndAttackReport>(rep)));
}

engine::Routine SceneBattle::endDisplay(std::shared_ptr<const KEndAttackReport> rep) {
    StopAllAttack();
    if (engine::Text* info = textInfo.get())
        info->setText("");
    if (engine::Text* time = textTime.get())
        time->setText("");
    if (engine::GameObject* retreat = goButtonRetreat.get())
        retreat->SetActive(false);
    co_await engine::wait::seconds(1.0);
    engine::Log::info(std::string("Battle: result, ") + (rep->isWin ? "won" : "lost") + ", " +
                      std::to_string(rep->i_starCount) +
                      (rep->i_starCount == 1 ? " star" : " stars"));
    BattleResultSeams::showResult.call(rep->isWin, *rep);
}

void SceneBattle::StopAllAttack() {
    BattleUnitSeams::stopAllUnits.call();
    // battle's end: what the registry and the ground's list do not hold stops too
    if (engine::Transform* root = trUnitRoot.get())
        BattleEndSeams::stopUnitsUnder.call(*root);
    BattleEndSeams::stopOvertimeDamage.call();
    stopSkills();
    BEGround* grid = ground ? ground.get() : BEGround::instance();
    if (!grid)
        return;
    for (const auto& entry : grid->GetBuildingList()) {
        Building* building = entry.building.get();
        if (!building)
            continue;
        bool defense = false;
        BattleDefenseSeams::stopDefense.call(*building, defense);
        if (defense)
            building->InUpgrade = true;  // keeps the defence idle
    }
}

void SceneBattle::OnButtonRetreat() {
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0F);
    if (!InGame) {
        if (!b_switchingScenes)
            StartCoroutine(ReturnTown());
        return;
    }
    if (ButtonRetreatState == 0) {
        if (engine::Text* label = textButtonRetreat.get())
            label->setText("Confirm?");
        ButtonRetreatState = 1;
        return;
    }
    // The server ends the attack with its end report, which opens the result.
    if (auto manager = KCommManager::instance.load())
        manager->quitAttack();
}

engine::Routine SceneBattle::ReturnTown() {
    if (b_switchingScenes)
        co_return;  // already leaving: one quit per leaving
    b_switchingScenes = true;
    KAudioManager::DestroyMusic();
    if (auto manager = KCommManager::instance.load())
        manager->quitAttack();
    co_await leaveFor("Town");
}

engine::Routine SceneBattle::goNextOpponent(std::string) {
    if (b_switchingScenes)
        co_return;
    b_switchingScenes = true;
    // The music plays on into the next battle.
    KAudioManager::SetDont();
    co_await leaveFor("Battle");
}

void SceneBattle::startNextOpponent() {
    if (!b_switchingScenes)
        StartCoroutine(goNextOpponent("Battle"));
}

engine::Routine SceneBattle::leaveFor(std::string scene) {
    if (LoadingLogic* loading = loadingLogic.get()) {
        loading->gameObject()->SetActive(true);
        loading->initLoading(false, true);
        loading->doCloud();
    }
    co_await engine::wait::seconds(1.0);
    engine::Log::info("Battle: leaving for " + scene);
    LoadingManager::LoadScene(engine::GameObject::Find("Canvas"), scene);
}
