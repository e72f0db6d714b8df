#include "client/startup/input_script.h"

#include <cstdlib>
#include <sstream>

namespace {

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
    for (std::size_t i = skip; i < end; ++i) {
        if (!out.empty())
            out += ' ';
        out += w[i];
    }
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"')
        out = out.substr(1, out.size() - 2);
    return out;
}

}  // namespace

InputScriptParse ParseInputScript(const std::string& text) {
    InputScriptParse result;
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number_ = 0;
    while (std::getline(lines, line)) {
        ++number_;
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
        if (w[0] == "at" || w[0] == "after") {
            double t = 0;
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
            c.text = restOf(w, i + 2, w.size());
        } else if (cmd == "tap") {
            double x = 0, y = 0;
            if (args != 2 || !number(w[i + 1], x) || !number(w[i + 2], y))
                return error("tap needs two pixel coordinates");
            c.kind = ScriptCommand::Kind::Tap;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "wait-scene") {
            if (args < 1 || args > 2 || (args == 2 && !number(w[i + 2], c.timeout)))
                return error("wait-scene needs a scene name and optional seconds");
            c.kind = ScriptCommand::Kind::WaitScene;
            c.text = w[i + 1];
        } else if (cmd == "wait-log") {
            if (args < 1)
                return error("wait-log needs a text");
            std::size_t end = w.size();
            double t = 0;
            if (args >= 2 && number(w.back(), t)) {
                c.timeout = t;
                --end;
            }
            c.kind = ScriptCommand::Kind::WaitLog;
            c.text = restOf(w, i + 1, end);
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
    : script_(std::move(script)), actions_(std::move(actions)) {}

void InputScriptPlayer::noteLog(const std::string& line) {
    std::lock_guard lock(logMutex_);
    log_.push_back(line);
}

bool InputScriptPlayer::logSeenSince(std::size_t from, const std::string& fragment) const {
    std::lock_guard lock(logMutex_);
    for (std::size_t i = from; i < log_.size(); ++i)
        if (log_[i].find(fragment) != std::string::npos)
            return true;
    return false;
}

void InputScriptPlayer::fail(const ScriptCommand& c, const std::string& why) {
    state_ = State::Failed;
    failure_ = "script line " + std::to_string(c.line) + ": " + why;
}

InputScriptPlayer::State InputScriptPlayer::step(double now) {
    while (state_ == State::Running) {
        if (next_ >= script_.commands.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& c = script_.commands[next_];
        const double due = c.at >= 0.0      ? c.at
                           : c.after >= 0.0 ? previousDone_ + c.after
                                            : previousDone_;
        if (now < due)
            break;
        if (waitingSince_ < 0.0)
            waitingSince_ = now;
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
                if (actions_.tap)
                    actions_.tap(c.x, c.y);
                break;
            case ScriptCommand::Kind::WaitScene:
                done = actions_.activeScene && actions_.activeScene() == c.text;
                break;
            case ScriptCommand::Kind::WaitLog:
                // Lines written since the previous command finished count.
                done = logSeenSince(logMark_, c.text);
                break;
            case ScriptCommand::Kind::ExpectScene: {
                const std::string scene = actions_.activeScene ? actions_.activeScene() : "";
                if (scene != c.text)
                    fail(c, "expected scene " + c.text + ", the scene is \"" + scene + "\"");
                break;
            }
            case ScriptCommand::Kind::Quit:
                state_ = State::Finished;
                break;
        }
        if (state_ != State::Running)
            break;
        if (!done) {
            if (now - waitingSince_ > c.timeout) {
                fail(c, (c.kind == ScriptCommand::Kind::WaitScene ? "scene " : "log line ") +
                            c.text + " not reached within " + std::to_string(c.timeout) + " s");
            }
            break;
        }
        previousDone_ = now;
        waitingSince_ = -1.0;
        {
            std::lock_guard lock(logMutex_);
            logMark_ = log_.size();
        }
        ++next_;
    }
    return state_;
}
