#pragma once
// BattleHandoff: what the battle's server events hand from the network receive thread to the
// battle scene's fixed step on the main thread. Each handler only stores its payload (a whole,
// immutable record) and sets its flag; the fixed step clears the flag and then reads the
// payload. Owned by the scene through a shared pointer and bound weakly, so a reply arriving
// while the scene goes away reaches nothing.
#include <atomic>
#include <memory>
#include <string>

#include "client/comm/kcomm_events.h"
#include "client/player/published.h"
#include "client/records/kopponent.h"

struct BattleHandoff {
    // A request is being sent (KSendMakePanel).
    std::atomic<bool> canShowServerPanel{false};
    // The opponent map has arrived (KLoadOpponentMap); mapOpponent holds the opponent as that
    // answer made it, taken on the receive thread right after the answer was stored, before a
    // later find-opponent answer can replace the current opponent.
    std::atomic<bool> b_mapArrived{false};
    Published<KOpponent> mapOpponent;
    // The army has arrived (KArmyArrived).
    std::atomic<bool> b_canLoadArmy{false};
    std::atomic<bool> b_canUpdateResource{false};
    Published<KReportStateResponse> reportState;
    std::atomic<bool> b_canStartAttack{false};
    Published<KAttackStart> startAttack;
    std::atomic<bool> b_canShowEndReport{false};
    Published<KEndAttackReport> endReport;
    std::atomic<bool> b_canShowTutorial{false};
    Published<TutorialObject> tutorialData;
    // The root key of the last request sent ("getArmyRequest").
    Guarded<std::string> lastRequest;

    void KLoadOpponentMap();
    void KArmyArrived();
    void KReportAttackState(kcomm_types::Ref<KReportStateResponse> response);
    void KStartAttack(kcomm_types::Ref<KAttackStart> start);
    void KEndReport(kcomm_types::Ref<KEndAttackReport> rep);
    // The quit answer changes nothing here; the server's end report follows.
    void KQuitAttack() {}
    void KTutorialObject(kcomm_types::Ref<TutorialObject> tobj);
    void KSendMakePanel(const std::string& s);
};

// The root key of a request's JSON text ({"<key>":...}); empty when there is none.
std::string RequestRootKey(const std::string& request);
