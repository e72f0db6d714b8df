#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

// Process-wide by nature: one sink for the whole process, guarded by its mutex. The list is
// replaced as a whole so a write holds the lock only to copy a pointer. Whether there is any
// sink is kept apart as well, so the check callers make before building a line takes no lock.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<const std::vector<SinkEntry>> sinks =
        std::make_shared<std::vector<SinkEntry>>();
    std::atomic<bool> anySink{false};
    int nextId = 1;
    std::atomic<int> minimum{static_cast<int>(LogLevel::Info)};
    std::atomic<bool> console{true};
    std::mutex consoleMutex;
};

// Never destroyed: a receive thread that ends after its connection was closed from that thread
// may still write a line while the process exits, after the statics have gone.
LogState& logState() {
    static LogState* const s = new LogState;
    return *s;
}

}  // namespace

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = logState();
    if (static_cast<int>(level) < s.minimum.load(std::memory_order_relaxed))
        return;
    if (s.console.load(std::memory_order_relaxed)) {
        std::lock_guard lock(s.consoleMutex);
        std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()),
                     text.data());
    }
    std::shared_ptr<const std::vector<SinkEntry>> sinks;
    {
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
    }
    for (const SinkEntry& e : *sinks)
        e.sink(level, text);
}

void Log::setMinimumLevel(LogLevel level) {
    logState().minimum.store(static_cast<int>(level), std::memory_order_relaxed);
}

LogLevel Log::minimumLevel() {
    return static_cast<LogLevel>(logState().minimum.load(std::memory_order_relaxed));
}

bool Log::enabled(LogLevel level) {
    LogState& s = logState();
    if (static_cast<int>(level) < s.minimum.load(std::memory_order_relaxed))
        return false;
    return s.console.load(std::memory_order_relaxed) || s.anySink.load(std::memory_order_relaxed);
}

void Log::setConsoleEnabled(bool enabled) {
    logState().console.store(enabled, std::memory_order_relaxed);
}

int Log::addSink(Sink sink) {
    LogState& s = logState();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<SinkEntry>>(*s.sinks);
    int id = s.nextId++;
    next->push_back({id, std::move(sink)});
    s.sinks = std::move(next);
    s.anySink.store(true, std::memory_order_relaxed);
    return id;
}

void Log::removeSink(int id) {
    LogState& s = logState();
    std::lock_guard lock(s.mutex);
    auto next = std::make_shared<std::vector<SinkEntry>>();
    for (const SinkEntry& e : *s.sinks)
        if (e.id != id)
            next->push_back(e);
    s.anySink.store(!next->empty(), std::memory_order_relaxed);
    s.sinks = std::move(next);
}

LogCapture::LogCapture(LogLevel minimum, bool silenceConsole)
    : previousMinimum_(Log::minimumLevel()) {
    Log::setMinimumLevel(minimum);
    if (silenceConsole) {
        restoreConsole_ = logState().console.exchange(false);
    }
    sinkId_ = Log::addSink([store = store_](LogLevel level, std::string_view text) {
        std::lock_guard lock(store->mutex);
        store->lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::removeSink(sinkId_);
    Log::setMinimumLevel(previousMinimum_);
    if (restoreConsole_)
        Log::setConsoleEnabled(true);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(store_->mutex);
    return store_->lines;
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

std::size_t LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(store_->mutex);
    std::size_t n = 0;
    for (const LogLine& l : store_->lines)
        if (l.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(store_->mutex);
    store_->lines.clear();
}

}  // namespace engine
