/*
 * Receives the server's answers and leaves them for the main thread. Single payloads are stored
 * first and their flag is raised after, so whoever sees the flag finds the data in place; a newer
 * payload replaces the older one. Find-opponent results that need a wait go into a locked list
 * instead, where none overwrites another.
 */
#include "base/town/town_handoff.h"

#include "base/town/find_opponent.h"
#include "client/comm/kcomm_manager.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/player/kshop_data.h"
#include "engine/log.h"

std::vector<int> TownHandoff::takeWaitingFindOpponent() {
    std::lock_guard lock(waitingMutex_);
    // Returns the list and leaves an empty one behind under the same lock, so each result is
    // handed out once.
    return std::exchange(waitingFindOpponent_, {});
}

void TownHandoff::onSend(const std::string& request) {
    // The request's root key: {"<key>":...}.
    const auto open = request.find('"');
    // For {"abc":1} the quotes are at 1 and 5, so three characters from position 2 are logged:
    // abc. Without two quotes nothing is logged.
    const auto close = open == std::string::npos ? open : request.find('"', open + 1);
    if (close != std::string::npos)
        engine::Log::info("request: " + request.substr(open + 1, close - open - 1));
}

void TownHandoff::onUserData(std::shared_ptr<const User> data) {
    if (!data)
        return;
    user.set(data);
    cup.set(std::to_string(data->VictoryCups));
    KPlayerData::fu_buildings.set(data->buildings);
    ResourcesHook::resourcesChanged.call(data);
    if (KCommManager::instance.load())
        KCommManager::b_dataReady = true;
    // Raised last, after the user, the cup text and the building list are stored, because the main
    // thread acts as soon as it sees it.
    b_userDataArrived = true;
}

void TownHandoff::onShopCategories(kcomm_types::List<kcomm_types::ShopCategory> categories) {
    KShopData::fs_categories.set(std::move(categories));
    if (KCommManager::instance.load())
        KCommManager::b_shopReady = true;
}

void TownHandoff::onServerError(const std::string& error) {
    serverError.set(error);
}

// Result 0 raises the battle flag, results 3, 4 and 5 join the waiting list, and other results are
// dropped here.
void TownHandoff::onFindOpponent(int result) {
    const FindOpponentOutcome outcome = FindOpponentOutcomeOf(result);
    if (outcome == FindOpponentOutcome::Attack) {
        b_canAttack = true;
    } else if (FindOpponentWaits(outcome)) {
        std::lock_guard lock(waitingMutex_);
        waitingFindOpponent_.push_back(result);
    }
}

void TownHandoff::onTutorialObject(std::shared_ptr<const TutorialObject> step) {
    if (!step)
        return;
    tutorialData.set(std::move(step));
    b_canShowTutorial = true;
}

void TownHandoff::onOpenShop() {
    b_canShowShop = true;
}
