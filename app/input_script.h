#pragma once
// The input script of the client executable: timed presses by "/"-path, typing, gestures on
// the screen (taps, drags, long presses, by pixel, by world point or on a named object) and
// waits, one command per line (see ClientOptionsHelp for the language).
//
//   auto parsed = ParseInputScript("at 1.5 press Canvas/Agreement/ButtonAccept\n"
//                                  "wait-scene Town 20\n");
//   InputScriptPlayer player(*parsed.script, actions);
//   each frame: player.step(secondsSinceStart);   // Running, Finished or Failed
//
// A gesture command is done when its finger is lifted: the next command's "after" counts
// from there. World points become screen points when the command runs (the camera may have
// moved since the script was written).
//
// noteLog may be called from any thread (it is fed by the log sink); everything else belongs
// to the main thread.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct ScriptCommand {
    enum class Kind {
        Press,
        Type,
        Tap,
        TapWorld,
        TapObject,
        Drag,
        DragWorld,
        LongPress,
        WaitScene,
        WaitLog,
        ExpectScene,
        Quit
    };
    Kind kind = Kind::Quit;
    // Absolute time ("at"), or delay after the previous command ("after"); negative: none.
    double at = -1.0;
    double after = -1.0;
    std::string path;
    std::string text;
    // Tap and long press: the screen pixel.
    float x = 0.0F;
    float y = 0.0F;
    // Drags (screen pixels, or world points for DragWorld; z unused on the screen) and the
    // world point of TapWorld (in from).
    glm::vec3 from{0.0F};
    glm::vec3 to{0.0F};
    // How long the finger is down (drags and long presses).
    double duration = 0.0;
    double timeout = 30.0;
    int line = 0;
};

struct InputScript {
    std::vector<ScriptCommand> commands;
};

struct InputScriptParse {
    std::optional<InputScript> script;
    std::string error;  // "line N: ..." when it could not be read
};

InputScriptParse ParseInputScript(const std::string& text);

// What the script acts on.
struct ScriptActions {
    // Press the button at path; empty string when done, otherwise why not.
    std::function<std::string(const std::string& path)> press;
    std::function<std::string(const std::string& path, const std::string& text)> type;
    // The gestures return when their finger is lifted, on the clock step() is given.
    // A short touch at the screen pixel.
    std::function<double(glm::vec2 at)> tap;
    // A finger down at from, moved to to over seconds, lifted; a finger held still.
    std::function<double(glm::vec2 from, glm::vec2 to, double seconds)> drag;
    std::function<double(glm::vec2 at, double seconds)> longPress;
    // The screen point of a world point, or of a named object ("/"-path) through the main
    // camera; empty string when found, otherwise why not.
    std::function<std::string(glm::vec3 world, glm::vec2& screen)> worldToScreen;
    std::function<std::string(const std::string& path, glm::vec2& screen)> objectToScreen;
    std::function<std::string()> activeScene;
};

class InputScriptPlayer {
  public:
    enum class State { Running, Finished, Failed };

    InputScriptPlayer(InputScript script, ScriptActions actions);

    // Runs every command due at `now` (seconds since the script started).
    State step(double now);
    State state() const { return state_; }
    // Why the script failed (the command's line and the reason).
    const std::string& failure() const { return failure_; }

    // A log line was written (any thread).
    void noteLog(const std::string& line);
    // Bytes of log text the player holds now (any thread): lines are matched as they arrive
    // and never kept, so this is the text the pending wait looks for.
    std::size_t heldLogBytes() const;

  private:
    // Arms the log watch for the command at next_: a wait-log counts the lines written from
    // now on (since the previous command finished, or since it began to act: a press's answer
    // may be written before the press returns); any other command needs none of them.
    void watchLogForNext();
    // Arms it for the command at index, unless it is armed for that one already.
    void watchLogFor(std::size_t index);
    bool logWaitMet() const;
    void fail(const ScriptCommand& c, const std::string& why);
    // Starts the command's gesture; false (and failed) when its point cannot be found.
    bool startGesture(const ScriptCommand& c);

    InputScript script_;
    ScriptActions actions_;
    std::size_t next_ = 0;
    double previousDone_ = 0.0;
    // When the command at next_ became due (for its time-out), negative: not yet.
    double waitingSince_ = -1.0;
    // When the running gesture's finger is lifted; negative: none running.
    double gestureEnds_ = -1.0;
    State state_ = State::Running;
    std::string failure_;
    // Lines are matched as they are written, against the one wait that can still see them;
    // none is kept.
    mutable std::mutex logMutex_;
    std::optional<std::string> logWait_;
    bool logWaitMet_ = false;
    // The command the watch is armed for.
    std::size_t logWatchIndex_ = static_cast<std::size_t>(-1);
};
