/*
 * Runs the game client without a window: the constructor wires up the engine, log sink, stored
 * settings, platform services, scripted input and server settings, then loads the first scene.
 * Each frame() steps the engine, notes a scene change, steps the input script and checks the
 * reasons to end; run() repeats that at a fixed rate. Script commands come back into the runner
 * through the callbacks of scriptActions(). Log lines travel through one sink, which feeds both
 * the script's log waits and the printed view. shutdown() takes things down in a set order and
 * does its work once.
 */
#include "app/client_runner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/player_view_log.h"
#include "base/game_scenes.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/startup/client_scenes.h"
#include "client/startup/startup_settings.h"
#include "engine/camera/camera.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_input_driver.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_test_driver.h"

namespace {

// Shared with the log sink, which runs on any thread and may outlive the runner's frames.
struct SinkState {
    // Guards script and out; shutdown() takes it too before it clears script, so a log call
    // already under way finishes first.
    std::mutex mutex;
    ClientRunner::Output out;
    // Not owned and null without a script: the player belongs to the runner, so shutdown() must
    // clear this before the runner goes.
    InputScriptPlayer* script = nullptr;
    std::shared_ptr<engine::Clock> clock;
    double start = 0.0;
};

// Pads the seconds to seven characters so that the lines align: 3.5 becomes "[   3.50]" and a
// blank.
std::string stamp(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%7.2f] ", seconds);
    return buf;
}

// How long a scripted tap holds its finger down.
constexpr double kTapSeconds = 0.05;

}  // namespace

// The press, type and screen-point callbacks return an empty string for success and otherwise the
// reason. The gesture callbacks return the time at which the finger is lifted, on the same
// unscaled clock that frame() passes to the script. Several capture this and read input_ only when
// called, so the table can be built before the input driver exists.
ScriptActions ClientRunner::scriptActions() {
    ScriptActions actions;
    actions.press = [](const std::string& path) {
        engine::UIActionResult r = engine::UITestDriver::PressButton(path);
        return r ? std::string() : r.message;
    };
    actions.type = [](const std::string& path, const std::string& text) {
        engine::UIActionResult r = engine::UITestDriver::TypeText(path, text);
        return r ? std::string() : r.message;
    };
    // Gestures go to the input driver on the engine's unscaled clock, the one it samples.
    actions.tap = [this](glm::vec2 at) {
        const double start = gestureStart();
        input_->tap(at, start, kTapSeconds);
        return start + kTapSeconds;
    };
    actions.drag = [this](glm::vec2 from, glm::vec2 to, double seconds) {
        // The driver's last sample of a moving finger is one frame short of its end point, so
        // the finger then rests one frame at the end point and is lifted there.
        const double start = gestureStart();
        const double frame = 1.0 / options_.fps;
        input_->drag(from, to, start, seconds);
        input_->longPress(to, start + seconds, frame);
        // At 30 fps a 0.5 s drag ordered at 10.0 starts at 10.033, reaches its end point at 10.533
        // and is lifted at 10.567.
        return start + seconds + frame;
    };
    actions.longPress = [this](glm::vec2 at, double seconds) {
        const double start = gestureStart();
        input_->longPress(at, start, seconds);
        return start + seconds;
    };
    actions.worldToScreen = [](glm::vec3 world, glm::vec2& screen) {
        return WorldToScreen(world, screen);
    };
    actions.objectToScreen = [](const std::string& path, glm::vec2& screen) {
        engine::GameObject* go = engine::GameObject::Find(path);
        if (!go)
            return std::string("no active object with that name or path");
        return WorldToScreen(go->transform()->position(), screen);
    };
    // Gives the name frame() stored just before it steps the script, so a scene wait sees this
    // frame's scene.
    actions.activeScene = [this] { return scene_; };
    return actions;
}

// Divides by options_.fps, which must be above 0; the option parser admits 1 to 240.
double ClientRunner::gestureStart() const {
    return engine::Time::unscaledTimeAsDouble() + 1.0 / options_.fps;
}

std::string WorldToScreen(glm::vec3 world, glm::vec2& screen) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return "no main camera";
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    // A depth of 0 or less is not in front of the camera. The negated form refuses NaN as well.
    if (!(p.z > 0.0F))
        return "behind the camera";
    // The edges count as on the screen. The output pixel is written only once these tests have
    // passed.
    if (p.x < 0.0F || p.y < 0.0F || p.x > camera->pixelWidth() || p.y > camera->pixelHeight())
        return "off the screen";
    screen = {p.x, p.y};
    return {};
}

// The order of the steps matters: whatever the first scene may use is in place before LoadScene at
// the end. A null clock is replaced by a real one, so clock_ is never null afterwards.
ClientRunner::ClientRunner(ClientOptions options, std::shared_ptr<engine::Clock> clock, Output out)
    : options_(std::move(options)),
      out_(std::move(out)),
      clock_(clock ? std::move(clock) : std::make_shared<engine::RealClock>()) {
    // The default output flushes after each line, so a reader on a pipe sees it at once.
    if (!out_)
        out_ = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        };

    // The script first: a bad one stops the client before anything starts.
    if (!options_.script.empty()) {
        std::ifstream in(options_.script, std::ios::binary);
        // A throw from a constructor skips the destructor, so shutdown() would not run. The script
        // is therefore checked before the process-wide log, platform and input settings are
        // touched.
        if (!in)
            throw std::runtime_error("cannot read the input script " + options_.script);
        std::ostringstream text;
        text << in.rdbuf();
        InputScriptParse parsed = ParseInputScript(text.str());
        if (!parsed.script)
            throw std::runtime_error(options_.script + ": " + parsed.error);
        script_ = std::make_unique<InputScriptPlayer>(std::move(*parsed.script), scriptActions());
    }

    engine::EngineConfig config;
    config.clock = clock_;
    config.frameTime = 1.0 / options_.fps;
    engine_ = std::make_unique<engine::Engine>(config);

    auto sink = std::make_shared<SinkState>();
    sink->out = out_;
    sink->script = script_.get();
    sink->clock = config.clock;
    // Printed times count from here, not from the clock's own zero.
    sink->start = config.clock->seconds();
    engine::Log::setMinimumLevel(engine::LogLevel::Info);
    engine::Log::setConsoleEnabled(options_.verbose);
    // Captures the shared state instead of this, so a call on another thread never reaches into a
    // runner being destroyed.
    sinkId_ = engine::Log::addSink([sink](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(sink->mutex);
        // The script gets each line before the player's view is filtered, so wait-log can match
        // text that is never printed. The player's own log mutex is taken inside this one; the
        // player calls nothing out while holding it, which keeps the lock order one-way.
        if (sink->script)
            sink->script->noteLog(std::string(text));
        if (!sink->out)
            return;
        if (auto line = PlayerViewLine(level, text))
            sink->out(stamp(sink->clock->seconds() - sink->start) + *line);
    });
    // Held as shared_ptr<void> so the header need not know SinkState; shutdown() casts it back.
    outSink_ = sink;

    // Stored settings.
    if (options_.memoryStore) {
        engine_->setService(std::make_shared<engine::SettingsStore>());
    } else if (!options_.dataFolder.empty()) {
        engine_->setService(std::make_shared<engine::SettingsStore>(
            std::filesystem::path(options_.dataFolder) / "settings.sqlite"));
    } else {
        engine_->setService(
            std::make_shared<engine::SettingsStore>(engine::SettingsStore::defaultPath()));
    }

    // Platform services.
    engine::platform::PlatformConfig platform;
    platform.accountId = options_.accountId;
    platform.displayName = options_.accountName;
    platform.alreadySignedIn = options_.signedIn;
    platform.countryLookupUrl = options_.countryLookupUrl;
    platform.fallbackCountry = options_.country;
    platform.persistentDataPath = options_.dataFolder;
    // Only the pages that were set are put on the list of allowed addresses.
    for (const std::string& url :
         {options_.startup.privacyPolicyUrl, options_.startup.termsOfServiceUrl,
          options_.startup.googlePlayUrl, options_.startup.appStoreUrl})
        if (!url.empty())
            platform.allowedUrls.push_back(url);
    engine::platform::Platform::install(std::make_unique<engine::platform::Platform>(platform));
    engine::platform::AttachPlatform(*engine_);

    engine::AttachInput(*engine_);
    input_ = std::make_shared<engine::ScriptInputDriver>();
    engine::Input::setDriver(input_);

    KCommSettings comm = KComm::defaultSettings();
    comm.address = options_.server;
    comm.port = options_.port;
    // The server client's "now" is the engine's clock, read directly: it is also read on the
    // receive thread, where the engine may not be reached.
    comm.now = [clock = std::shared_ptr<const engine::Clock>(clock_)] { return clock->utcNow(); };
    KComm::setDefaultSettings(comm);
    StartupSettings::current() = options_.startup;

    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    // Keeps the event system alive when a scene load clears the objects of the scene before.
    engine::Object::DontDestroyOnLoad(events);

    RegisterClientScenes();
    RegisterGameScenes();
    print("client: connecting to " + options_.server + ":" + std::to_string(options_.port));
    engine::SceneManager::LoadScene(options_.firstScene);
}

ClientRunner::~ClientRunner() {
    shutdown();
}

// Goes through the log rather than straight to out_, so the script's wait-log can match the
// client's own lines too.
void ClientRunner::print(const std::string& line) {
    engine::Log::info(line);
}

// Called by run() and again by the destructor; the flag makes the second call do nothing.
void ClientRunner::shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    if (auto manager = KCommManager::instance.load())
        manager->closeConnection();
    // One more engine step after the connection is closed and before the engine is destroyed.
    if (engine_)
        engine_->step();
    // Destroyed while the sink is still registered, so what is logged during the teardown still
    // reaches the output.
    engine_.reset();
    engine::Input::setDriver(nullptr);
    if (auto sink = std::static_pointer_cast<SinkState>(outSink_)) {
        std::lock_guard lock(sink->mutex);
        sink->script = nullptr;
    }
    engine::Log::removeSink(sinkId_);
    engine::Log::setConsoleEnabled(true);
}

// Once finished, further calls return false without stepping the engine.
bool ClientRunner::frame() {
    if (finished_)
        return false;
    engine_->step();
    const std::string& now = engine::SceneManager::activeSceneName();
    if (now != scene_) {
        scene_ = now;
        print("scene: " + scene_);
    }
    if (script_) {
        // Stepped after the engine, so commands see the state of the frame just run.
        switch (script_->step(engine::Time::unscaledTimeAsDouble())) {
            case InputScriptPlayer::State::Running:
                break;
            case InputScriptPlayer::State::Finished:
                print("client: the script has ended");
                finished_ = true;
                break;
            case InputScriptPlayer::State::Failed:
                engine::Log::error(script_->failure());
                // The only place that sets a non-zero exit code: a quit or the time limit while
                // the script is still running leaves it at 0.
                exitCode_ = 1;
                finished_ = true;
                break;
        }
    }
    auto& app = engine::platform::Platform::current().application();
    if (app.quitRequested() || engine_->quitRequested()) {
        print("client: quit");
        finished_ = true;
    }
    if (options_.maxSeconds > 0.0 && engine::Time::unscaledTimeAsDouble() >= options_.maxSeconds) {
        print("client: time is up");
        finished_ = true;
    }
    return !finished_;
}

// The stop flag is read before each frame, so one set during the sleep lets no further frame run.
int ClientRunner::run(const std::atomic<bool>& stop) {
    using clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(1.0 / options_.fps));
    auto next = clock::now();
    while (!stop.load() && frame()) {
        next += frameTime;
        const auto now = clock::now();
        // A late frame moves the schedule instead of being caught up with a burst. At 30 fps, if
        // the next frame was due at 1.033 and this one ended at 1.100, the next runs at once and
        // the one after is due at 1.133.
        if (next < now)
            next = now;
        std::this_thread::sleep_until(next);
    }
    // Must come before shutdown(), which removes the sink that prints it.
    if (stop.load())
        print("client: stopped");
    shutdown();
    return exitCode_;
}
