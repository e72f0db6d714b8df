#pragma once
// BattleHandoff: what the battle's server events hand from the network receive thread to the
// battle scene's fixed step on the main thread. Each handler only stores its payload (a whole,
// immutable record) and sets its flag. TakeArrived, run when a frame begins (the scene's
// frame-start system), clears the flags and moves what they announce into `arrived`, which the
// fixed step alone reads. So an answer is applied from the frame after the one it came in,
// never in the very frame (or fixed step) its request went out, however fast the server is or
// however late the receive thread runs: the battle's course does not depend on the machine's
// load. Owned by the scene through a shared pointer and bound weakly, so a reply arriving while
// the scene goes away reaches nothing.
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

    // What had arrived when the current frame began (main thread only). Set by TakeArrived,
    // cleared by the fixed step that applies it; a flag or record the fixed step has not taken
    // yet stays for the next one (a frame may hold no fixed step).
    struct Arrived {
        bool serverPanel = false;
        bool map = false;
        bool army = false;
        std::shared_ptr<const KReportStateResponse> reportState;
        std::shared_ptr<const KAttackStart> startAttack;
        std::shared_ptr<const KEndAttackReport> endReport;
        std::shared_ptr<const TutorialObject> tutorialData;
    };
    Arrived arrived;
    // Main thread, when a frame begins: the flags set since the last call, with their records.
    void TakeArrived();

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
