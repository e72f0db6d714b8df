#pragma once
// The log-in identity and the attack running on the player's base at log-in.

#include <string>

// The identity the start-up scene builds from the game-services account and hands to
// KCommManager::loginToServer.
struct KLogin {
    std::string loginName;
    std::string loginID;
    int deviceType = -1;
    // The build number sent with the log-in.
    int appBuildVersion = 90;
};

// Seconds until the attack on the player's base ends, at the moment the log-in answer
// arrived (negative when the end had already passed).
struct KUnderAttack {
    float f_time = 0.0F;
};
