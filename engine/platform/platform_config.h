#pragma once
// What the platform services are built from. The application fills it from its settings;
// tests fill it directly. Everything defaults to the headless implementations.
#include <string>
#include <vector>

namespace engine::platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

struct PlatformConfig {
    // Which implementation family to build; "headless" is the only one in this build.
    std::string kind = "headless";

    // Game-services sign-in: the account a headless sign-in yields. An empty account id
    // means the sign-in fails ("not signed in").
    std::string accountId;
    std::string displayName;
    // True: the account counts as already signed in when the platform starts.
    bool alreadySignedIn = false;

    // Country lookup: address of a service that answers the caller's two-letter country code
    // as plain text. None by default; without it the lookup answers fallbackCountry.
    std::string countryLookupUrl;
    long countryLookupTimeoutMs = 5000;
    std::string fallbackCountry;

    // Reported reachability of the device's network.
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // Server ping: how long the TCP connect probe may take.
    long pingTimeoutMs = 3000;

    // Web pages the game may open (privacy policy, terms, store pages, options page).
    // Only https addresses are ever opened.
    std::vector<std::string> allowedUrls;

    // Folder for stored data; empty: the user's data folder (data_folder.h).
    std::string persistentDataPath;

    // The application's own data folder (the map editor looks for its maps next to it);
    // empty: "Data" inside the persistent data folder.
    std::string dataPath;
};

}  // namespace engine::platform
