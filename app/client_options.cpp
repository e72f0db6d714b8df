/*
 * Turns command-line arguments and optional settings files into one ClientOptions value, or into
 * an error text. ParseClientOptions makes two passes over the arguments: the first applies the
 * settings files through ApplySettingsText, the second applies the arguments on top. Both routes
 * hand named values to applyValue, so ranges and error wording are the same for a file line and
 * for an argument. The small parsers beneath it report failure by returning false and write their
 * output only on success, so a refused value leaves the option as it was.
 */
#include "app/client_options.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Accepts a decimal integer in low..high that fills the whole text: "8001" passes, while "80x"
// stops at the x and "0x50" stops after the 0, so both are refused.
bool parseInt(const std::string& text, int low, int high, int& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old error would make a
    // good number look bad without this reset.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    // The range test against two int bounds has passed, so narrowing from long cannot lose
    // anything.
    out = static_cast<int>(value);
    return true;
}

// Like parseInt, but for fractions and without errno: an overflowing number comes back as
// infinity, which the upper bound refuses.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as !(value >= 0.0) because every comparison with NaN is false; "nan" is refused
    // here, where a plain value < 0.0 would let it through.
    if (*end != '\0' || !(value >= 0.0) || value > 1e7)
        return false;
    out = value;
    return true;
}

// Matches exact lower-case words only, so "True" is refused rather than read as false.
bool parseBool(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        out = false;
        return true;
    }
    return false;
}

// Cuts blanks and tabs at both ends, and the carriage return that getline leaves on files with
// CRLF line ends. Text made of nothing else gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    // Both positions are inclusive, hence the + 1: for " ab " b is 1 and e is 2, so two characters
    // are kept.
    return s.substr(b, e - b + 1);
}

// Options that take a value, by name. Returns false with error set for a bad value; unknown
// names set unknown.
bool applyValue(const std::string& key, const std::string& value, ClientOptions& o,
                std::string& error, bool& unknown) {
    // Cleared first because takesValue and the callers read it after the call, and only the last
    // branch sets it.
    unknown = false;
    // Fills error and returns false, so a branch can refuse a value with a single return
    // statement.
    auto bad = [&](const char* what) {
        error = "bad value for " + key + ": " + what;
        return false;
    };
    if (key == "server") {
        // An empty server is refused here, while the text options below take an empty value as it
        // is.
        if (value.empty() || value.find_first_of(" \t") != std::string::npos)
            return bad("an address without spaces");
        o.server = value;
    } else if (key == "port") {
        if (!parseInt(value, 1, 65535, o.port))
            return bad("a port from 1 to 65535");
    } else if (key == "account-id") {
        o.accountId = value;
    } else if (key == "account-name") {
        o.accountName = value;
    } else if (key == "signed-in") {
        if (!parseBool(value, o.signedIn))
            return bad("true or false");
    } else if (key == "data") {
        o.dataFolder = value;
    } else if (key == "memory-store") {
        if (!parseBool(value, o.memoryStore))
            return bad("true or false");
    } else if (key == "script") {
        o.script = value;
    } else if (key == "fps") {
        if (!parseInt(value, 1, 240, o.fps))
            return bad("a frame rate from 1 to 240");
    } else if (key == "max-seconds") {
        // 0 is a valid value and means no time limit; server-timeout below uses the same parser
        // but has to refuse 0 itself.
        if (!parseSeconds(value, o.maxSeconds))
            return bad("seconds, 0 or more");
    } else if (key == "scene") {
        if (value != "Intro" && value != "Connect")
            return bad("Intro or Connect");
        o.firstScene = value;
    } else if (key == "country-url") {
        o.countryLookupUrl = value;
    } else if (key == "country") {
        o.country = value;
    } else if (key == "privacy-url") {
        o.startup.privacyPolicyUrl = value;
    } else if (key == "terms-url") {
        o.startup.termsOfServiceUrl = value;
    } else if (key == "google-play-url") {
        o.startup.googlePlayUrl = value;
    } else if (key == "app-store-url") {
        o.startup.appStoreUrl = value;
    } else if (key == "test-mail-domain") {
        o.startup.testMailDomain = value;
    } else if (key == "test-password") {
        o.startup.testPassword = value;
    } else if (key == "server-timeout") {
        // Parsed into a local double because the field is a float, and so that a refused 0 never
        // reaches the options.
        double seconds = 0;
        if (!parseSeconds(value, seconds) || seconds <= 0.0)
            return bad("seconds above 0");
        o.startup.serverAnswerTimeout = static_cast<float>(seconds);
    } else {
        unknown = true;
        error = "unknown option: " + key;
        return false;
    }
    return true;
}

// Whether key names an option that takes a value (tried on scratch options).
bool takesValue(const std::string& key) {
    // applyValue does not know "config", since reading the file is left to ParseClientOptions, so
    // it is answered here.
    if (key == "config")
        return true;
    ClientOptions scratch;
    std::string error;
    bool unknown = false;
    // The result is ignored on purpose: an empty value makes keys such as "port" fail, yet they
    // are still known names. Only the unknown flag answers the question, so a new branch in
    // applyValue is picked up here without a second list.
    applyValue(key, "", scratch, error, unknown);
    return !unknown;
}

// Reads the whole file unchanged, in binary mode. An empty file counts as success and gives an
// empty text; false means it could not be opened.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

// Applies the lines in order and stops at the first bad one. Lines before it have already changed
// options by then, so a caller that gets false should drop the object, as ParseClientOptions does.
// A key given twice keeps its last value.
bool ApplySettingsText(const std::string& text, ClientOptions& options, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // what an editor shows.
        ++number;
        // The comment is cut before the line is split, so a value cannot contain '#', not even
        // inside quotes.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        line = trim(line);
        if (line.empty())
            continue;
        // Only the first '=' splits the line: "script = a=b" gives the key "script" and the value
        // "a=b".
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(number) + ": expected key = value";
            return false;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        bool unknown = false;
        std::string why;
        // applyValue has no "verbose" because the command line takes it as a bare flag; in a file
        // it needs a value, so it is handled here.
        if (key == "verbose") {
            if (!parseBool(value, options.verbose)) {
                error = "line " + std::to_string(number) + ": bad value for verbose";
                return false;
            }
            continue;
        }
        // The keys "config" and "help" end here as unknown options, so one settings file cannot
        // pull in another.
        if (!applyValue(key, value, options, why, unknown)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// On failure result.options stays empty and result.error says why; options are handed over only
// after both passes succeed. With "fps = 60" in the file and "--fps 20" among the arguments, the
// first pass sets 60 and the second replaces it with 20.
ClientOptionsResult ParseClientOptions(const std::vector<std::string>& args) {
    ClientOptionsResult result;
    ClientOptions options;
    // The settings file first, so the command line wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Several "--config FILE" pairs are applied from left to right, so a later file overrides
        // an earlier one.
        if (args[i] != "--config")
            continue;
        if (i + 1 >= args.size()) {
            result.error = "--config needs a file";
            return result;
        }
        std::string text;
        if (!readFile(args[i + 1], text)) {
            result.error = "cannot read the settings file " + args[i + 1];
            return result;
        }
        std::string error;
        if (!ApplySettingsText(text, options, error)) {
            result.error = args[i + 1] + ": " + error;
            return result;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after --help, so a bad argument elsewhere still gives an error instead
        // of the help.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // The bare flag means true. "--signed-in=false" does not match here and goes through
        // applyValue below, which is how a file's true can be turned off again; --memory-store
        // works the same way.
        if (arg == "--signed-in") {
            options.signedIn = true;
            continue;
        }
        if (arg == "--memory-store") {
            options.memoryStore = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            result.error = "unexpected argument: " + arg;
            return result;
        }
        std::string key = arg.substr(2);
        std::string value;
        const auto eq = key.find('=');
        const bool inline_ = eq != std::string::npos;
        if (inline_)
            key.resize(eq);
        // An option nobody knows is named as such, whether or not a value follows.
        if (!takesValue(key)) {
            result.error = "unknown option: --" + key;
            return result;
        }
        if (inline_) {
            // eq counts from behind the two dashes, so they are added back: in "--port=9000" eq is
            // 4 and the value starts at index 7.
            value = arg.substr(2 + eq + 1);
        } else {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return result;
            }
            // The next argument is taken whatever it looks like, even with leading dashes, and the
            // increment keeps the loop from reading it as an option.
            value = args[++i];
        }
        // The first pass has already applied "--config FILE"; here the pair is only stepped over.
        if (key == "config")
            continue;
        bool unknown = false;
        std::string error;
        if (!applyValue(key, value, options, error, unknown)) {
            result.error = unknown ? "unknown option: " + arg : error;
            return result;
        }
    }
    result.options = options;
    return result;
}

// The defaults in this text are typed by hand. They repeat the initial values in ClientOptions and
// the gesture times in the input script code, so a change there has to be made here too.
std::string ClientOptionsHelp() {
    return R"(Usage: korvelin [options]

Runs the game client headless at a fixed frame rate against a game server and prints what a
player would see: scene changes, dialogs and panels, requests sent and answers received.

Options (each may also be set as "name = value" in the settings file):
  --config FILE          settings file read before the other options
  --server HOST          game server address (default 127.0.0.1)
  --port N               game server port (default 8001)
  --account-id ID        game-services account id of the sign-in (empty: sign-in refused)
  --account-name NAME    game-services display name
  --signed-in            the account counts as signed in already
  --data DIR             folder of the stored settings (default: the user's data folder)
  --memory-store         keep the stored settings in memory only
  --script FILE          input script: timed presses by "/"-path, typing, gestures, waits
  --fps N                frames per second (default 30)
  --max-seconds S        end after S seconds (default: run until the script ends or a signal)
  --scene NAME           first scene: Intro (default) or Connect (test accounts)
  --country CODE         country the lookup answers when no lookup address is set
  --country-url URL      address of the country lookup service
  --privacy-url URL      privacy-policy page (https only)
  --terms-url URL        terms-of-service page (https only)
  --google-play-url URL  store page of the update panel (https only)
  --app-store-url URL    the other store page (https only)
  --test-mail-domain D   mail domain of test accounts
  --test-password P      password of test accounts (never printed)
  --server-timeout S     seconds the start-up waits for the server (default 10)
  --verbose              print every log line
  --help                 this text

Input script: one command per line, '#' starts a comment. A command may begin with
"at T" (T seconds after the start) or "after T" (T seconds after the previous command):
  press PATH             press the button at the "/"-path (e.g. Canvas/Agreement/ButtonAccept)
  type PATH TEXT         type TEXT into the input field at PATH
  tap X Y                tap the screen at pixel (X, Y) (origin bottom-left)
  tap-world X Y Z        tap where the world point (X, Y, Z) is on the screen (main camera)
  tap-object NAME        tap where the active object NAME (or "/"-path) is on the screen
  drag X1 Y1 X2 Y2 [S]   drag a finger from pixel (X1, Y1) to (X2, Y2) over S seconds
                         (default 0.5), then lift it
  drag-world X1 Y1 Z1 X2 Y2 Z2 [S]
                         the same between the screen points of two world points
  long-press X Y [S]     hold a finger still at pixel (X, Y) for S seconds (default 0.8)
  wait-scene NAME [S]    wait until scene NAME is active (fails after S seconds, default 30)
  wait-log TEXT [S]      wait until a log line contains TEXT (fails after S seconds)
  expect-scene NAME      fail unless scene NAME is active
  quit                   end the client (the end of the script does too)
A gesture is done when its finger is lifted; "after" counts from there. World points are
turned into screen points when the command runs.
The client exits 0 when its script ran to the end, 1 when a command failed, and 0 on
SIGINT or SIGTERM.
)";
}
