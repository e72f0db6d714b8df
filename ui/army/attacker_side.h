#pragma once
// AttackerSide: what differs between the army side (the military headquarters' unit kinds)
// and the skill side (the skill centre's skills) of the list, info and upgrade dialogs: the
// portraits, the object type of the requests, the answers' events, whether a card's upgrade
// button asks only for upgradable objects, and which dialogs a card and a back button open.
#include <string>

#include "client/comm/kcomm.h"

struct AttackerSide {
    int objectType;  // KComm::eAO_ARMY or KComm::eAO_SKILL
    const char* listPortrait;
    const char* greyPortrait;
    const char* infoPortrait;
    const char* upgradePortrait;
    bool upgradeOnlyWhenUpgradable;
    // The list opens first and builds its grid at the end of the frame (else the reverse).
    bool openThenBuild;
    KComm::KGetDefaultAttackerInfo* defaultInfoEvent;
    KComm::KGetUpgradeAttackerInfo* upgradeInfoEvent;
    void (*showList)();
    void (*hideList)();
    void (*showInfo)(int id);
    void (*showUpgrade)(int id, const std::string& uniqueId);

    static const AttackerSide& Army();
    static const AttackerSide& Skill();
};
