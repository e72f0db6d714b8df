/*
 * Stores each server event's data first and raises its flag second, so whoever sees the flag finds
 * the data.
 */
#include "base/view/view_user_handoff.h"

#include "battle/scene/battle_handoff.h"
#include "client/player/kplayer_data.h"

void ViewUserHandoff::KLoadOpponentMap() {
    mapOpponent.set(KPlayerData::currentOpponent.get());
    b_mapArrived = true;
}

void ViewUserHandoff::KSendMakePanel(const std::string& s) {
    lastRequest.set(RequestRootKey(s));
    canShowServerPanel = true;
}
