// korvelin-demo: a short exchange with the test game server through the network library's
// facade, KGameCommServer: connect, create a session, send a log-in (a scrambled and compressed
// JSON frame), take the answer and a notification (scrambled and compressed the other way),
// close.
//
//     korvelin-demo --port N [--host 127.0.0.1] [--verbose]
//
// Prints one short line per step; exits 0 when the whole exchange went through. --verbose keeps
// the library's own console lines.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/response_message_types.h"
#include "net/messages/town/login_response.h"
#include "net/messages/town/town_notifications.h"
#include "net/protocol/kgame_comm_server.h"
#include "net/protocol/session_responses.h"
#include "net/requests/login_requests.h"

namespace kgc = KorvelinGameComm;

namespace {

// Messages handed over from the receive thread.
class Inbox {
  public:
    // Runs on the receive thread. The message is queued under the lock, so a take() between its
    // check and its wait can't miss it.
    void put(const kgc::KMessagePtr& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
        arrived_.notify_all();
    }
    kgc::KMessagePtr take(std::chrono::milliseconds timeout) {
        // A unique_lock, because waiting has to release the mutex; otherwise put() could never
        // deliver the awaited message.
        std::unique_lock lock(mutex_);
        // The condition is tested before waiting, so a message that came early is returned at
        // once, and a wake-up with an empty queue just waits on. Throws when the time runs out.
        if (!arrived_.wait_for(lock, timeout, [&] { return !messages_.empty(); }))
            throw std::runtime_error("no message from the server");
        auto message = messages_.front();
        messages_.pop_front();
        return message;
    }

  private:
    // Guards messages_, which both threads touch.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<kgc::KMessagePtr> messages_;
};

std::string describe(const kgc::KMessage& message) {
    using kgc::protocol::messages::generic::login::KLoginResponse;
    using kgc::protocol::messages::generic::notification::KUserDataChangedNotify;
    std::string name(kgc::KResponseMessageTypes::Name(
        static_cast<kgc::KResponseMessageTypes::eMessageTypes>(message.MESSAGETYPE)));
    // A type without a known name is still printed, by its number.
    if (name.empty())
        name = "message " + std::to_string(message.MESSAGETYPE);
    // The two known classes are tried before the general response, which would show a result but
    // not the nickname or the level.
    if (const auto* login = dynamic_cast<const KLoginResponse*>(&message)) {
        return name + " result=" + std::to_string(login->Result) +
               " nickname=" + login->Nickname.value_or("");
    }
    if (const auto* data = dynamic_cast<const KUserDataChangedNotify*>(&message)) {
        return name + " level=" + std::to_string(data->CurrentLvl) +
               " gems=" + std::to_string(data->Gem);
    }
    if (const auto* response = dynamic_cast<const kgc::KResponseMessage*>(&message)) {
        return name + " result=" + std::to_string(response->Result);
    }
    return name;
}

int run(const std::string& host, int port) {
    constexpr auto kWait = std::chrono::seconds(3);
    // Declared before the server and the subscription, so it is destroyed after them; the handler
    // below holds a reference to it.
    Inbox inbox;
    kgc::KGameCommServer server(host, port);
    // Subscribed before connecting, because the create-session answer may arrive as soon as the
    // connection stands.
    const engine::Connection delivery = server.SubscribeMessageReceived(
        [&](const kgc::KMessagePtr& message) { inbox.put(message); });

    if (!server.ConnectToServer())
        throw std::runtime_error("cannot connect to " + host + ":" + std::to_string(port));
    std::cout << "demo: connected to " << host << ":" << port << ", create-session request sent"
              << std::endl;

    const auto answer = inbox.take(kWait);
    // The cast gives null for any other kind of message. The pointer borrows from answer, which
    // has to stay in scope while session is used.
    const auto* session = dynamic_cast<const kgc::CreateSessionResponse*>(answer.get());
    if (!session)
        throw std::runtime_error("expected the create-session answer first");
    std::cout << "demo: <- create-session answer, result " << session->result << std::endl;
    // Any result but 0 ends the exchange here, so the log-in goes out only on an accepted session.
    if (session->result != 0)
        throw std::runtime_error("the server refused the session");

    kgc::KLoginRequest login;
    login.LoginRequest().Mail("demo@example.com");
    login.LoginRequest().LoginName("Demo");
    server.SendMessageToServer(login);
    std::cout << "demo: -> loginRequest (scrambled, compressed)" << std::endl;

    // Expects two messages, the log-in answer and the notification. Their order and kind are
    // printed but not checked; if one doesn't come within its three seconds, take() throws and the
    // demo exits with 1.
    for (int i = 0; i < 2; ++i) {
        const auto message = inbox.take(kWait);
        std::cout << "demo: <- " << describe(*message) << std::endl;
    }
    server.CloseConnection();
    std::cout << "demo: closed" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    long port = 0;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            // Text that is no number gives 0 and ends in the usage line. The value stays a long
            // until the range check, so a huge number isn't cut down to a valid port first.
            port = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            // An unknown option, or one lacking its value, makes the port invalid on purpose, so
            // the check below prints the usage and returns 2.
            port = -1;
            break;
        }
    }
    if (port <= 0 || port > 65535) {
        std::cerr << "usage: korvelin-demo --port N [--host 127.0.0.1] [--verbose]\n";
        return 2;
    }
    // Set before run(), so that the library's lines are already off while connecting.
    engine::Log::setConsoleEnabled(verbose);
    try {
        return run(host, static_cast<int>(port));
    } catch (const std::exception& error) {
        std::cerr << "demo: failed: " << error.what() << "\n";
        return 1;
    }
}
