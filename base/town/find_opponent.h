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
// time, not a timer on another thread: the flag it sets is written and read on the main thread
// only, the wait ends with the scene (no timer outlives the town), and it lasts 0.3 s of real
// time like the tweens, whatever the time scale. The next fixed step opens the box.
enum class FindOpponentOutcome { None, Attack, AttackWithGem, NotEnoughGems, NoUnits };

inline constexpr double kFindOpponentWaitSeconds = 0.3;

FindOpponentOutcome FindOpponentOutcomeOf(int result);
// Whether the outcome's box waits kFindOpponentWaitSeconds (Attack and None do not).
bool FindOpponentWaits(FindOpponentOutcome outcome);
