#pragma once
// The options of the client executable, from its command line and an optional settings file.
//
// The settings file holds one "key = value" per line ('#' starts a comment); its keys are the
// long option names without the dashes. Command-line options win over the file.
#include <optional>
#include <string>
#include <vector>

#include "client/startup/startup_settings.h"

struct ClientOptions {
    std::string server = "127.0.0.1";
    int port = 8001;
    // Game-services identity of the headless sign-in (an empty id: sign-in refused).
    std::string accountId = "player-0001";
    std::string accountName = "Player";
    bool signedIn = false;
    // Folder of the stored settings; empty: the platform's default data folder.
    std::string dataFolder;
    // Stored settings kept in memory only (nothing written to disk).
    bool memoryStore = false;
    // Input script (see input_script.h); empty: none.
    std::string script;
    int fps = 30;
    // Seconds after which the client ends on its own; 0: never.
    double maxSeconds = 0.0;
    // First scene: "Intro", or "Connect" for a test account.
    std::string firstScene = "Intro";
    std::string countryLookupUrl;
    std::string country;
    bool verbose = false;
    bool help = false;
    StartupSettings startup;
};

struct ClientOptionsResult {
    std::optional<ClientOptions> options;
    std::string error;
};

// Parses the arguments (argv[0] excluded). A "--config FILE" is read first, wherever it is.
ClientOptionsResult ParseClientOptions(const std::vector<std::string>& args);

// Applies "key = value" lines to options; error names the line at fault.
bool ApplySettingsText(const std::string& text, ClientOptions& options, std::string& error);

// The text of --help: every option.
std::string ClientOptionsHelp();
