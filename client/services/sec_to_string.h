#pragma once
// The game's one duration format: the two largest units of D, H, M and S.
//   0 -> "0S", 90 -> "1M 30S", 3600 -> "1H " (the space stays when the second unit is 0),
//   90000 -> "1D 1H". Callers with a fractional duration drop the fraction first.
// The animated counters of the screens (BENumber::SecToString) use this same function.
#include <string>

std::string SecToString(int sec);
