#pragma once
// What the town makes of the server's find-opponent answer:
//   0      an opponent was found: leave for the battle at once
//   3      the gold is short but gems may pay: ask "Do you want to attack with Diamonds?"
//   4      the gems are short too: "There is not enough Diamonds"
//   5      the ships carry no army: "All ships are empty!"
//   other  nothing
// The three boxes open after kFindOpponentWaitSeconds, so the overlay of the request has gone
// first.
//
// Decision: the wait is a routine of the town on the main thread that waits on unscaled (real)
// time, not a timer on another thread: the box is opened where every screen is touched, the
// wait ends with the scene, and a paused or scaled game clock does not hold the answer back.
enum class FindOpponentOutcome { None, Attack, AttackWithGem, NotEnoughGems, NoUnits };

inline constexpr double kFindOpponentWaitSeconds = 0.3;

FindOpponentOutcome FindOpponentOutcomeOf(int result);
// Whether the outcome's box waits kFindOpponentWaitSeconds (Attack and None do not).
bool FindOpponentWaits(FindOpponentOutcome outcome);
