/*
 * Runs the keep-alive timers as two optional deadlines served by one thread; an unset deadline is
 * a disarmed timer. Run sleeps until the nearer one, sends a ping request when the interval ends,
 * and then relies on ResponsePingMessage, called from outside, to arm the interval again. The
 * mutex guards both deadlines and the stop flag, and it is not held while action_ runs.
 */
#include "net/protocol/ping_manager.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace KorvelinGameComm {

PingManager::PingManager(std::chrono::milliseconds interval, SendAction action)
    : interval_(interval), responseTimeout_(interval * 3), action_(std::move(action)) {
    // Set before the thread starts, so no lock is needed here. The first ping is due one full
    // interval after construction.
    pingInterval_ = Clock::now() + interval_;
    thread_ = std::thread([this] { Run(); });
}

PingManager::~PingManager() {
    Stop();
}

void PingManager::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pingInterval_.reset();
        pingResponseTimeout_.reset();
    }
    // The flag was set under the mutex, so Run either sees it before it waits or is already
    // waiting and gets this wake-up.
    wake_.notify_all();
    // A thread cannot join itself. After the first join thread_ is no longer joinable, which lets
    // the destructor call Stop again.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

bool PingManager::IntervalArmed() const {
    std::lock_guard lock(mutex_);
    return pingInterval_.has_value();
}

bool PingManager::ResponseTimeoutArmed() const {
    std::lock_guard lock(mutex_);
    return pingResponseTimeout_.has_value();
}

void PingManager::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        if (pingResponseTimeout_ && *pingResponseTimeout_ <= now) {
            // Unanswered: nothing more goes out until an answer or a new session.
            pingResponseTimeout_.reset();
            continue;
        }
        if (pingInterval_ && *pingInterval_ <= now) {
            // Re-arm first, under the lock, then send: an answer that comes back at once
            // finds the response timer armed and restarts the interval for good.
            pingInterval_.reset();
            pingResponseTimeout_ = now + responseTimeout_;
            lock.unlock();
            SendPingRequest();
            lock.lock();
            continue;
        }
        std::optional<Clock::time_point> next = pingInterval_;
        if (pingResponseTimeout_ && (!next || *pingResponseTimeout_ < *next)) {
            next = pingResponseTimeout_;
        }
        // An early or spurious wake-up does no harm, since the loop compares the deadlines with
        // the clock afresh. With both unset the thread sleeps until notified.
        if (next) {
            wake_.wait_until(lock, *next);
        } else {
            wake_.wait(lock);
        }
    }
}

void PingManager::ResponsePingMessage(ProtocolMessageTypes type) {
    if (type == ProtocolMessageTypes::PING_REQ) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            // No wake-up is needed for disarming: at worst the thread wakes at the old deadline
            // and finds it unset.
            pingResponseTimeout_.reset();
        }
        SendPingResponse();
    } else if (type == ProtocolMessageTypes::PING_RESP) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            pingResponseTimeout_.reset();
            pingInterval_ = Clock::now() + interval_;  // ResetPingProcess
        }
        // The thread may be waiting without a deadline, so it must be woken to pick up the new
        // interval.
        wake_.notify_all();
    }
}

void PingManager::SendPingRequest() {
    Send(ProtocolMessageTypes::PING_REQ);
}

void PingManager::SendPingResponse() {
    Send(ProtocolMessageTypes::PING_RESP);
}

void PingManager::Send(ProtocolMessageTypes type) {
    // An exception leaving the timer thread would terminate the process, so a failed send ends
    // here as a warning.
    try {
        action_(type);
    } catch (const std::exception& error) {
        engine::Log::warning(std::string(type == ProtocolMessageTypes::PING_REQ
                                             ? "ping request not sent: "
                                             : "ping answer not sent: ") +
                             error.what());
    }
}

}  // namespace KorvelinGameComm
