/*
 * Maps the server's result code to an outcome and tells which outcomes open their box after a
 * wait.
 */
#include "base/town/find_opponent.h"

FindOpponentOutcome FindOpponentOutcomeOf(int result) {
    switch (result) {
        case 0:
            return FindOpponentOutcome::Attack;
        case 3:
            return FindOpponentOutcome::AttackWithGem;
        case 4:
            return FindOpponentOutcome::NotEnoughGems;
        case 5:
            return FindOpponentOutcome::NoUnits;
        default:
            // Codes without a case, such as 1 or 2, end here and lead to no action.
            return FindOpponentOutcome::None;
    }
}

bool FindOpponentWaits(FindOpponentOutcome outcome) {
    return outcome == FindOpponentOutcome::AttackWithGem ||
           outcome == FindOpponentOutcome::NotEnoughGems || outcome == FindOpponentOutcome::NoUnits;
}
