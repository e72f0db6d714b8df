#include "battle/scene/battle_handoff.h"

#include "client/player/kplayer_data.h"

void BattleHandoff::KLoadOpponentMap() {
    mapOpponent.set(KPlayerData::currentOpponent.get());
    b_mapArrived = true;
}

void BattleHandoff::KArmyArrived() {
    b_canLoadArmy = true;
}

void BattleHandoff::KReportAttackState(kcomm_types::Ref<KReportStateResponse> response) {
    reportState.set(std::move(response));
    b_canUpdateResource = true;
}

void BattleHandoff::KStartAttack(kcomm_types::Ref<KAttackStart> start) {
    startAttack.set(std::move(start));
    b_canStartAttack = true;
}

void BattleHandoff::KEndReport(kcomm_types::Ref<KEndAttackReport> rep) {
    endReport.set(std::move(rep));
    b_canShowEndReport = true;
}

void BattleHandoff::KTutorialObject(kcomm_types::Ref<TutorialObject> tobj) {
    tutorialData.set(std::move(tobj));
    b_canShowTutorial = true;
}

void BattleHandoff::KSendMakePanel(const std::string& s) {
    lastRequest.set(RequestRootKey(s));
    canShowServerPanel = true;
}

std::string RequestRootKey(const std::string& request) {
    const auto open = request.find('"');
    const auto close = open == std::string::npos ? open : request.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    return request.substr(open + 1, close - open - 1);
}
