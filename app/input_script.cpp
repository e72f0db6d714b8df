/*
 * Parses an input script into a list of commands and plays them against a table of callbacks.
 * ParseInputScript checks words, counts and ranges once, so the player works on ready values. The
 * owner calls step() each frame with the current time; it runs commands in order until one is not
 * yet due or not yet done, and keeps its place for the next call. noteLog() may arrive from
 * another thread, so the log-wait state it shares with step() is kept under logMutex_.
 */
#include "app/input_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Reads a number from 0 to 1e7 that fills the whole word; used for pixels and seconds. The test
// !(v >= 0.0) refuses NaN along with negatives, and the upper bound refuses infinity.
bool number(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(v >= 0.0) || v > 1e7)
        return false;
    out = v;
    return true;
}

// Any finite number (world coordinates may be negative).
bool signedNumber(const std::string& text, float& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Infinity and NaN are refused by isfinite; the bound of 1e7 applies to both signs.
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7)
        return false;
    out = static_cast<float>(v);
    return true;
}

// n signed numbers from w[first...].
bool numbers(const std::vector<std::string>& w, std::size_t first, std::size_t n, float* out) {
    // Checked before any word is read, so a short line cannot index past its end. out needs room
    // for n values, and some may already be written when a later word fails.
    if (first + n > w.size())
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (!signedNumber(w[first + k], out[k]))
            return false;
    return true;
}

// Seconds above zero.
bool positiveSeconds(const std::string& text, double& out) {
    // The word "0" is stored in out and still gives false, so callers must not use out after a
    // failure.
    return number(text, out) && out > 0.0;
}

std::string twoDecimals(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

constexpr double kDragSeconds = 0.5;
constexpr double kLongPressSeconds = 0.8;

// Splits at any white space, which also drops the carriage return of a CRLF file; blanks at either
// end produce no empty words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The rest of a line after `skip` words, surrounding quotes removed.
std::string restOf(const std::vector<std::string>& w, std::size_t skip, std::size_t end) {
    std::string out;
    // The words are joined with single blanks, so a run of blanks in the script, even between
    // quotes, becomes one.
    for (std::size_t i = skip; i < end; ++i) {
        if (!out.empty())
            out += ' ';
        out += w[i];
    }
    // The length test keeps a lone quote character as text; two quotes with nothing between them
    // give an empty string.
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"')
        out = out.substr(1, out.size() - 2);
    return out;
}

}  // namespace

// Stops at the first bad line, with result.error naming it and result.script left empty. An empty
// text, or one with only comments, is a valid script without commands.
InputScriptParse ParseInputScript(const std::string& text) {
    InputScriptParse result;
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number_ = 0;
    while (std::getline(lines, line)) {
        ++number_;
        // Cut before the line is split into words, so '#' cannot be part of a typed or awaited
        // text, quoted or not.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        auto error = [&](const std::string& why) {
            result.error = "line " + std::to_string(number_) + ": " + why;
            return result;
        };
        ScriptCommand c;
        c.line = number_;
        std::size_t i = 0;
        // The prefix moves i to the command word. In "at 5 press A" i becomes 2 and args is 4 - 2
        // - 1 = 1, so the branches below count arguments the same way with or without a prefix.
        if (w[0] == "at" || w[0] == "after") {
            double t = 0;
            // Asking for three words guarantees that a command word follows the time, so w[i]
            // exists.
            if (w.size() < 3 || !number(w[1], t))
                return error("\"" + w[0] + "\" needs seconds and a command");
            (w[0] == "at" ? c.at : c.after) = t;
            i = 2;
        }
        const std::string& cmd = w[i];
        const std::size_t args = w.size() - i - 1;
        if (cmd == "press") {
            if (args != 1)
                return error("press needs one path");
            c.kind = ScriptCommand::Kind::Press;
            c.path = w[i + 1];
        } else if (cmd == "type") {
            if (args < 2)
                return error("type needs a path and a text");
            c.kind = ScriptCommand::Kind::Type;
            c.path = w[i + 1];
            // The path is a single word and the text is the rest of the line: "type Canvas/Name
            // hello world" types "hello world".
            c.text = restOf(w, i + 2, w.size());
        } else if (cmd == "tap") {
            double x = 0, y = 0;
            // The count is tested first, and the || chain stops there, so the words are read only
            // when they exist.
            if (args != 2 || !number(w[i + 1], x) || !number(w[i + 2], y))
                return error("tap needs two pixel coordinates");
            c.kind = ScriptCommand::Kind::Tap;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "tap-world") {
            float p[3];
            if (args != 3 || !numbers(w, i + 1, 3, p))
                return error("tap-world needs a world point X Y Z");
            c.kind = ScriptCommand::Kind::TapWorld;
            // The world point is stored as it is; startGesture() turns it into a pixel when the
            // command runs, with the camera of that moment.
            c.from = {p[0], p[1], p[2]};
        } else if (cmd == "tap-object") {
            if (args != 1)
                return error("tap-object needs one object name or path");
            c.kind = ScriptCommand::Kind::TapObject;
            c.path = w[i + 1];
        } else if (cmd == "drag" || cmd == "drag-world") {
            const bool world = cmd == "drag-world";
            const std::size_t n = world ? 6 : 4;
            float p[6] = {};
            // The default goes in first and is replaced only when a duration is given. In "drag 10
            // 20 300 20 1.5" n is 4 and args is 5, so the word after the four coordinates sets 1.5
            // s.
            c.duration = kDragSeconds;
            bool ok = (args == n || args == n + 1) && numbers(w, i + 1, n, p) &&
                      (args == n || positiveSeconds(w[i + 1 + n], c.duration));
            // Screen pixels are never negative.
            for (std::size_t k = 0; ok && !world && k < n; ++k)
                ok = p[k] >= 0.0F;
            if (!ok)
                return error(world ? "drag-world needs two world points X Y Z and optional seconds"
                                   : "drag needs two pixel points X Y and optional seconds");
            c.kind = world ? ScriptCommand::Kind::DragWorld : ScriptCommand::Kind::Drag;
            if (world) {
                c.from = {p[0], p[1], p[2]};
                c.to = {p[3], p[4], p[5]};
            } else {
                // The z of 0 only fills the field; a pixel drag reads x and y alone.
                c.from = {p[0], p[1], 0.0F};
                c.to = {p[2], p[3], 0.0F};
            }
        } else if (cmd == "long-press") {
            double x = 0, y = 0;
            c.duration = kLongPressSeconds;
            // The count test comes first here as well, and the optional third argument is read
            // only when it is there. A duration of 0 is refused.
            if ((args != 2 && args != 3) || !number(w[i + 1], x) || !number(w[i + 2], y) ||
                (args == 3 && !positiveSeconds(w[i + 3], c.duration)))
                return error("long-press needs two pixel coordinates and optional seconds");
            c.kind = ScriptCommand::Kind::LongPress;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "wait-scene") {
            // Unlike a gesture's duration, a timeout may be 0: the scene is then checked when the
            // wait begins, and the wait fails at the next later step.
            if (args < 1 || args > 2 || (args == 2 && !number(w[i + 2], c.timeout)))
                return error("wait-scene needs a scene name and optional seconds");
            c.kind = ScriptCommand::Kind::WaitScene;
            c.text = w[i + 1];
        } else if (cmd == "wait-log") {
            if (args < 1)
                return error("wait-log needs a text");
            std::size_t end = w.size();
            double t = 0;
            // A number as the last word is taken as the timeout. "wait-log gold 500" waits up to
            // 500 s for "gold", while "wait-log "gold 500"" waits for "gold 500", because its last
            // word ends in a quote and is no number. With one argument, as in "wait-log 500", the
            // number is the text.
            if (args >= 2 && number(w.back(), t)) {
                c.timeout = t;
                --end;
            }
            c.kind = ScriptCommand::Kind::WaitLog;
            c.text = restOf(w, i + 1, end);
            // An empty text is found in every line, so such a wait would be met by the first one
            // logged.
            if (c.text.empty())
                return error("wait-log needs a text");
        } else if (cmd == "expect-scene") {
            if (args != 1)
                return error("expect-scene needs a scene name");
            c.kind = ScriptCommand::Kind::ExpectScene;
            c.text = w[i + 1];
        } else if (cmd == "quit") {
            if (args != 0)
                return error("quit takes nothing");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return error("unknown command \"" + cmd + "\"");
        }
        script.commands.push_back(std::move(c));
    }
    result.script = std::move(script);
    return result;
}

InputScriptPlayer::InputScriptPlayer(InputScript script, ScriptActions actions)
    : script_(std::move(script)), actions_(std::move(actions)) {
    // Watching starts here rather than in step(), so a script that begins with wait-log also
    // counts lines logged before the first frame.
    watchLogForNext();
}

// Called for each log line, from whichever thread wrote it. It looks for the awaited text as a
// case-sensitive part of the line; once found, the result stays until another command is watched.
void InputScriptPlayer::noteLog(const std::string& line) {
    std::lock_guard lock(logMutex_);
    if (logWait_ && !logWaitMet_ && line.find(*logWait_) != std::string::npos)
        logWaitMet_ = true;
}

// Size of the awaited text, 0 when nothing is awaited. Log lines themselves are never stored, only
// whether one matched.
std::size_t InputScriptPlayer::heldLogBytes() const {
    std::lock_guard lock(logMutex_);
    return logWait_ ? logWait_->size() : 0;
}

void InputScriptPlayer::watchLogForNext() {
    watchLogFor(next_);
}

// Points the log watch at the command with this index, which may be one past the end. Only a
// wait-log there sets a text to look for. The text is copied under the lock, so noteLog() needs
// nothing from script_.
void InputScriptPlayer::watchLogFor(std::size_t index) {
    std::lock_guard lock(logMutex_);
    // An acting command asks for this index before it runs, and watchLogForNext() asks again once
    // it is done. If a press logs the awaited line at once, the second call must not clear
    // logWaitMet_, or the wait would miss it.
    if (logWatchIndex_ == index)
        return;  // already watching: what it saw stays seen
    logWatchIndex_ = index;
    logWaitMet_ = false;
    if (index < script_.commands.size() &&
        script_.commands[index].kind == ScriptCommand::Kind::WaitLog)
        logWait_ = script_.commands[index].text;
    else
        logWait_.reset();
}

bool InputScriptPlayer::logWaitMet() const {
    std::lock_guard lock(logMutex_);
    return logWaitMet_;
}

// Only records the failure; the caller still has to leave its own path, and step() looks at state_
// after its switch.
void InputScriptPlayer::fail(const ScriptCommand& c, const std::string& why) {
    state_ = State::Failed;
    failure_ = "script line " + std::to_string(c.line) + ": " + why;
}

// Starts the finger movement and stores in gestureEnds_ when it is lifted. False means that fail()
// has already been called. The callbacks must return a time of 0 or more, since a negative
// gestureEnds_ stands for "not started".
bool InputScriptPlayer::startGesture(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    // Projects a world point to a pixel, or fails the command with the point's coordinates in the
    // message.
    auto screenOf = [&](glm::vec3 world, glm::vec2& screen) {
        std::string why = actions_.worldToScreen ? actions_.worldToScreen(world, screen)
                                                 : std::string("no camera");
        if (!why.empty())
            fail(c, "world point (" + twoDecimals(world.x) + ", " + twoDecimals(world.y) + ", " +
                        twoDecimals(world.z) + "): " + why);
        return why.empty();
    };
    auto noInput = [&] {
        fail(c, "no input");
        return false;
    };
    switch (c.kind) {
        case Kind::Tap:
            if (!actions_.tap)
                return noInput();
            gestureEnds_ = actions_.tap({c.x, c.y});
            return true;
        case Kind::TapWorld: {
            glm::vec2 at{0.0F};
            if (!screenOf(c.from, at))
                return false;
            if (!actions_.tap)
                return noInput();
            gestureEnds_ = actions_.tap(at);
            return true;
        }
        case Kind::TapObject: {
            glm::vec2 at{0.0F};
            std::string why = actions_.objectToScreen ? actions_.objectToScreen(c.path, at)
                                                      : std::string("no camera");
            if (!why.empty()) {
                fail(c, "tap-object " + c.path + ": " + why);
                return false;
            }
            if (!actions_.tap)
                return noInput();
            gestureEnds_ = actions_.tap(at);
            return true;
        }
        case Kind::Drag:
            if (!actions_.drag)
                return noInput();
            gestureEnds_ = actions_.drag({c.from.x, c.from.y}, {c.to.x, c.to.y}, c.duration);
            return true;
        case Kind::DragWorld: {
            glm::vec2 from{0.0F}, to{0.0F};
            // The end point is projected only if the start point succeeded, so the message names
            // the first point that failed.
            if (!screenOf(c.from, from) || !screenOf(c.to, to))
                return false;
            if (!actions_.drag)
                return noInput();
            gestureEnds_ = actions_.drag(from, to, c.duration);
            return true;
        }
        case Kind::LongPress:
            if (!actions_.longPress)
                return noInput();
            gestureEnds_ = actions_.longPress({c.x, c.y}, c.duration);
            return true;
        default:
            return true;
    }
}

// Runs as many commands as are due and done within one call, so several presses in a row happen in
// the same frame. Once finished or failed, the loop is not entered again and the state stays.
InputScriptPlayer::State InputScriptPlayer::step(double now) {
    while (state_ == State::Running) {
        if (next_ >= script_.commands.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& c = script_.commands[next_];
        // "at" is measured from the start, "after" from the end of the previous command. If that
        // ended at 4.0, "after 1.5" is due at 5.5; "at 3" is already past and runs at once, since
        // commands never overtake each other.
        const double due = c.at >= 0.0      ? c.at
                           : c.after >= 0.0 ? previousDone_ + c.after
                                            : previousDone_;
        if (now < due)
            break;
        // Set on the first step at which the command is due, so time spent waiting for "at" or
        // "after" does not use up its timeout.
        if (waitingSince_ < 0.0)
            waitingSince_ = now;
        // A command that acts watches for the wait after it from the moment it acts: what it
        // causes may be written before it returns (an answer on the receive thread).
        const bool acts = c.kind != ScriptCommand::Kind::WaitScene &&
                          c.kind != ScriptCommand::Kind::WaitLog &&
                          c.kind != ScriptCommand::Kind::Quit;
        if (acts && gestureEnds_ < 0.0)
            watchLogFor(next_ + 1);
        bool done = true;
        switch (c.kind) {
            case ScriptCommand::Kind::Press:
                if (std::string why = actions_.press ? actions_.press(c.path) : "no UI";
                    !why.empty())
                    fail(c, "press " + c.path + ": " + why);
                break;
            case ScriptCommand::Kind::Type:
                if (std::string why = actions_.type ? actions_.type(c.path, c.text) : "no UI";
                    !why.empty())
                    fail(c, "type " + c.path + ": " + why);
                break;
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::TapWorld:
            case ScriptCommand::Kind::TapObject:
            case ScriptCommand::Kind::Drag:
            case ScriptCommand::Kind::DragWorld:
            case ScriptCommand::Kind::LongPress:
                // Started once; done when its finger is lifted.
                if (gestureEnds_ < 0.0 && !startGesture(c))
                    break;
                // Checked once per step, so the end falls on a frame. With a lift time of 2.083
                // and frames at 2.067 and 2.100, the tap is done at 2.100, and a following "after"
                // counts from there.
                done = now >= gestureEnds_;
                break;
            case ScriptCommand::Kind::WaitScene:
                // Without an activeScene callback this never becomes true, and the command ends by
                // its timeout.
                done = actions_.activeScene && actions_.activeScene() == c.text;
                break;
            case ScriptCommand::Kind::WaitLog:
                // Lines written since the previous command finished count.
                done = logWaitMet();
                break;
            case ScriptCommand::Kind::ExpectScene: {
                // Looks once and does not wait; a scene still loading needs wait-scene first.
                const std::string scene = actions_.activeScene ? actions_.activeScene() : "";
                if (scene != c.text)
                    fail(c, "expected scene " + c.text + ", the scene is \"" + scene + "\"");
                break;
            }
            // Commands after quit are not run, and the script counts as finished, not failed.
            case ScriptCommand::Kind::Quit:
                state_ = State::Finished;
                break;
        }
        // Leaves before the bookkeeping below, so a failure keeps its message and next_ stays on
        // the command that ended the script.
        if (state_ != State::Running)
            break;
        if (!done) {
            const bool waits =
                c.kind == ScriptCommand::Kind::WaitScene || c.kind == ScriptCommand::Kind::WaitLog;
            // Only the two waits can time out; a gesture ends by its own lift time. A wait begun
            // at 2.0 with a timeout of 5 still holds at exactly 7.0 and fails at the first step
            // after it.
            if (waits && now - waitingSince_ > c.timeout) {
                fail(c, (c.kind == ScriptCommand::Kind::WaitScene ? "scene " : "log line ") +
                            c.text + " not reached within " + twoDecimals(c.timeout) + " s");
            }
            break;
        }
        // The time of this step is used, not the planned one, so a late frame delays a following
        // "after" too.
        previousDone_ = now;
        waitingSince_ = -1.0;
        // -1 marks the next command as not started. Left as it was, the next gesture would count
        // as already under way and never reach the input.
        gestureEnds_ = -1.0;
        ++next_;
        // Must follow the increment, because it watches for the command at next_. The loop then
        // goes on with that command in the same step.
        watchLogForNext();
    }
    return state_;
}
