#pragma once
// Settings of the start-up and connect scenes: the web pages the agreement and update panels
// open (https addresses only; anything else is refused), the test-account mail domain and
// password, and how long the intro waits for the server before it says so.
//
// The executable fills them from its settings file; tests set their own. Main thread.
#include <string>

struct StartupSettings {
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    std::string googlePlayUrl;
    std::string appStoreUrl;
    // Test accounts log in as <typed name>@<testMailDomain> with testPassword.
    std::string testMailDomain = "test.korvelin.invalid";
    std::string testPassword;
    // Unscaled seconds from the connect until the log-in answer before the intro gives up and
    // shows the need-login dialog.
    float serverAnswerTimeout = 10.0F;

    static StartupSettings& current();
};

// The identity as the log shows it: only its last four characters ("****1234"), nothing of an
// identity of four characters or fewer.
std::string MaskIdentity(const std::string& id);

// The first `count` characters (code points) of UTF-8 text, read back as UTF-8.
std::string FirstCharacters(const std::string& text, std::size_t count);

// Whether a country code from the lookup may be used: exactly two ASCII letters.
bool IsCountryCode(const std::string& code);
