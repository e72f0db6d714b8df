#pragma once
// The one log sink of the process: console and engine log together. Thread-safe; any thread
// may write. Tests capture what is written with LogCapture. No secret is ever written here:
// callers blank or mask credentials before they log.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Lines below this level are dropped before they reach any sink (Info by default).
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    // True when a line of this level would reach a sink; lets callers skip building text.
    static bool enabled(LogLevel level);

    // The console is stderr by default; switch it off for quiet runs and benchmarks.
    static void setConsoleEnabled(bool enabled);

    // Extra sinks (captures, files). Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
};

// Collects every line written while it lives (from any thread). Scoped to a test.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Debug, bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // True when some captured line contains the fragment.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();

private:
    // Shared with the sink so a write racing the capture's end never reads freed memory.
    struct Store {
        std::mutex mutex;
        std::vector<LogLine> lines;
    };
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    int sinkId_ = -1;
    LogLevel previousMinimum_;
    bool restoreConsole_ = false;
};

}  // namespace engine
