/*
 * Passes server answers from the receive thread to the main thread without holding up either for
 * the other's work. A handler stores its record first and raises its flag second, so whoever sees
 * the flag finds the record already there. TakeArrived then gathers the flagged answers for the
 * fixed step.
 */
#include "battle/scene/battle_handoff.h"

#include "client/player/kplayer_data.h"

void BattleHandoff::TakeArrived() {
    // exchange reads and clears in one step, so a flag raised meanwhile is not lost. Entries in
    // `arrived` are only set here, so one not yet applied survives further calls.
    if (canShowServerPanel.exchange(false))
        arrived.serverPanel = true;
    if (b_mapArrived.exchange(false))
        arrived.map = true;
    if (b_canLoadArmy.exchange(false))
        arrived.army = true;
    // The flag first, then its record: a record stored after the flag was cleared comes with
    // its own flag, taken by the next call.
    if (b_canUpdateResource.exchange(false))
        if (auto state = reportState.get())
            arrived.reportState = std::move(state);
    // Two answers between calls share one flag, and the later record is the one taken. An empty
    // record leaves the entry as it was.
    if (b_canStartAttack.exchange(false))
        if (auto start = startAttack.get())
            arrived.startAttack = std::move(start);
    if (b_canShowEndReport.exchange(false))
        if (auto rep = endReport.get())
            arrived.endReport = std::move(rep);
    if (b_canShowTutorial.exchange(false))
        if (auto step = tutorialData.get())
            arrived.tutorialData = std::move(step);
}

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
    // Without a first quote, close becomes npos as well, so the one test below covers both cases.
    // For {"getArmyRequest":{}} the quotes are at 1 and 16, and the 14 characters between them are
    // returned.
    const auto close = open == std::string::npos ? open : request.find('"', open + 1);
    if (close == std::string::npos)
        return {};
    return request.substr(open + 1, close - open - 1);
}
