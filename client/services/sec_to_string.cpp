/*
 * Splits whole seconds by remainders and prints the largest unit that fits with the one below it,
 * dropping the rest.
 */
#include "client/services/sec_to_string.h"

std::string SecToString(int sec) {
    const int d = sec / 86400;
    // For 90061 the remainders give h = 1, m = 1 and s = 1, printed as "1D 1H".
    const int h = sec % 86400 / 3600;
    const int m = sec % 3600 / 60;
    const int s = sec % 60;
    std::string out;
    if (sec >= 86400) {
        out = std::to_string(d) + "D ";
        if (h != 0)
            out += std::to_string(h) + "H";
    } else if (sec >= 3600) {
        out = std::to_string(h) + "H ";
        if (m != 0)
            out += std::to_string(m) + "M";
    } else if (sec >= 60) {
        out = std::to_string(m) + "M ";
        if (s != 0)
            out += std::to_string(s) + "S";
    } else {
        out = std::to_string(s) + "S";
    }
    return out;
}
