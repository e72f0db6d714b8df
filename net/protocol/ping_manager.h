#pragma once
// The keep-alive of one session. Two one-shot timers: pingInterval (the interval, 5000 ms by
// default) sends a ping request when it runs out, and pingResponseTimeout (three intervals) runs
// while the request is unanswered; when it runs out nothing more is sent until a ping answer
// arrives or a new session answer makes a new manager. Both timers are served by the manager's
// own timer thread and every arming happens under the manager's lock, so an answer arriving
// at once cannot be undone by a late re-arm. Stop (also done by the destructor) disarms both and
// joins the thread; it is never called from the timer thread itself.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "net/wire/protocol_types.h"

namespace KorvelinGameComm {

class PingManager {
  public:
    using Clock = std::chrono::steady_clock;
    // Builds and sends one ping frame of the given type under the sender's send lock (so the
    // frame's number and its place on the wire agree); may throw, the error is written and the
    // frame dropped.
    using SendAction = std::function<void(ProtocolMessageTypes pingType)>;

    // Starts pingInterval at once.
    PingManager(std::chrono::milliseconds interval, SendAction action);
    ~PingManager();
    PingManager(const PingManager&) = delete;
    PingManager& operator=(const PingManager&) = delete;

    // A ping frame from the server (receive thread): a request is answered at once, an answer
    // restarts pingInterval; both stop pingResponseTimeout.
    void ResponsePingMessage(ProtocolMessageTypes type);
    // Disarms both timers and joins the timer thread. Idempotent.
    void Stop();

    std::chrono::milliseconds Interval() const { return interval_; }
    // For diagnostics and tests: whether each timer is armed.
    bool IntervalArmed() const;
    bool ResponseTimeoutArmed() const;

  private:
    void Run();
    void SendPingRequest();   // timer thread, pingInterval ran out
    void SendPingResponse();  // receive thread
    void Send(ProtocolMessageTypes type);

    const std::chrono::milliseconds interval_;
    const std::chrono::milliseconds responseTimeout_;
    const SendAction action_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Clock::time_point> pingInterval_;
    std::optional<Clock::time_point> pingResponseTimeout_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace KorvelinGameComm
