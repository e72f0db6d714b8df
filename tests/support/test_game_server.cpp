/*
 * Runs a scripted game server on a loopback TCP port, serving one client at a time from a single
 * poll loop. Bytes received are split into frames, decoded, recorded and answered from the session
 * and request scripts, which may also change counters and queue timed pushes. Other threads may
 * send, change scripts and wait for frames meanwhile. sendMutex_ guards the client descriptor and
 * keeps frames in sequence order on the wire; mutex_ guards scripts, counters, queues and records,
 * and changed_ wakes the waiters. Where both are needed, sendMutex_ is taken first.
 */
#include "tests/support/test_game_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "engine/log.h"

namespace testsupport {

namespace {

// Reads errno, so it has to be called right after the failing call, before anything else can
// overwrite it.
std::system_error socketError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

std::string describe(const FrameHeader& h, std::size_t length) {
    std::string out = frameTypeName(h.type);
    out += "(" + std::to_string(h.type) + ") seq=" + std::to_string(h.sequence) +
           " ack=" + std::to_string(h.ackedSequence) + " c=" + std::to_string(int(h.compression)) +
           " s=" + std::to_string(int(h.scrambling)) + " " + std::to_string(length) + "B";
    return out;
}

// The write sizes for a chunking rule over n bytes.
std::vector<std::size_t> pieces(std::size_t n, const Chunking& chunking) {
    std::vector<std::size_t> out;
    if (chunking.sizes.empty()) {
        if (n > 0)
            out.push_back(n);
        return out;
    }
    std::size_t done = 0;
    std::size_t i = 0;
    while (done < n) {
        // The last size repeats until the bytes run out: 10 bytes with sizes {3, 2} give 3, 2, 2,
        // 2, 1. The final piece is cut to what is left.
        std::size_t size = chunking.sizes[std::min(i, chunking.sizes.size() - 1)];
        // A zero size would add nothing to done and the loop would not end.
        if (size == 0)
            size = 1;
        size = std::min(size, n - done);
        out.push_back(size);
        done += size;
        ++i;
    }
    return out;
}

}  // namespace

TestGameServer::TestGameServer() : TestGameServer(SessionScript{}, nullptr) {}

TestGameServer::TestGameServer(SessionScript session)
    : TestGameServer(std::move(session), nullptr) {}

TestGameServer::TestGameServer(std::shared_ptr<const engine::Clock> clock)
    : TestGameServer(SessionScript{}, std::move(clock)) {}

TestGameServer::TestGameServer(SessionScript session, std::shared_ptr<const engine::Clock> clock)
    : session_(std::move(session)), clock_(std::move(clock)) {
    // Pushes are timed by this clock, while pings and the closing grace period use steady_clock
    // whatever is passed here.
    if (!clock_)
        clock_ = std::make_shared<engine::RealClock>();
    frameLog_ = [](std::string_view line) { engine::Log::debug(line); };
}

TestGameServer::~TestGameServer() {
    stop();
}

// Prepares the wake pipe, the listening socket and the Start pushes before the thread exists, so
// run() finds them complete. A second call while running does nothing.
void TestGameServer::start(std::uint16_t port) {
    if (running_.load())
        return;
    int pipeFds[2];
    // Non-blocking at both ends: run() reads until the pipe is empty, and wake() must not stall
    // when it is full.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw socketError("pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw socketError("socket");
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        // Captured before close(), which may change errno.
        const auto error = socketError("bind/listen 127.0.0.1");
        ::close(listenFd_);
        listenFd_ = -1;
        throw error;
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_.store(ntohs(address.sin_port));
    // Zero point for the Start pushes; scheduleFor subtracts the time passed since then.
    startSeconds_ = clock_->seconds();
    {
        TemplateContext context;
        {
            std::lock_guard lock(mutex_);
            context = contextLocked({});
        }
        scheduleFor(PushEvent::Start, {}, context);  // the thread is not running yet
    }
    // Set before the thread starts, because run() leaves its loop as soon as it reads false.
    running_.store(true);
    thread_ = std::thread([this] { run(); });
}

// Ends the thread first and closes the descriptors after the join, so the loop cannot poll a
// closed or reused number. exchange() lets one caller through; a repeated call, such as the
// destructor's, returns at once. It must not be called from the server thread, which would be
// joining itself.
void TestGameServer::stop() {
    if (!running_.exchange(false))
        return;
    wake();
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard send(sendMutex_);
        if (clientFd_ >= 0)
            ::close(clientFd_);
        clientFd_ = -1;
    }
    ioFd_ = -1;
    for (int* fd : {&closingFd_, &listenFd_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    std::lock_guard lock(mutex_);
    // Lets threads in requestClose and waitForDisconnect return instead of waiting out their
    // timeouts.
    connected_ = false;
    changed_.notify_all();
}

void TestGameServer::setSession(SessionScript session) {
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
}

SessionScript TestGameServer::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void TestGameServer::onRequest(const std::string& rootKey, std::string answerJson) {
    Reply reply;
    reply.json = std::move(answerJson);
    onRequest(rootKey, std::vector<Reply>{std::move(reply)}, true);
}

void TestGameServer::onRequest(const std::string& rootKey, std::vector<Reply> replies,
                               bool repeatLast) {
    std::vector<AnswerCase> cases;
    cases.push_back(AnswerCase{{}, std::move(replies), repeatLast});
    onRequest(rootKey, std::move(cases));
}

// Replaces the whole script for the key and starts its cases at their first reply. requestCounts_
// is left as it is, so triggers go on counting from the requests already seen.
void TestGameServer::onRequest(const std::string& rootKey, std::vector<AnswerCase> cases) {
    RequestScript script;
    for (auto& answers : cases)
        script.cases.push_back(CaseState{std::move(answers), 0});
    std::lock_guard lock(mutex_);
    scripts_[rootKey] = std::move(script);
}

void TestGameServer::setCounters(std::map<std::string, Counter> counters) {
    std::lock_guard lock(mutex_);
    counters_ = std::move(counters);
}

std::optional<std::int64_t> TestGameServer::counter(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = counters_.find(name);
    if (it == counters_.end())
        return std::nullopt;
    return it->second.value;
}

// Read when an event happens, not copied into the queue here: Start entries have to be set before
// start(), and pushes already pending stay.
void TestGameServer::setSchedule(std::vector<ScheduledPush> schedule) {
    std::lock_guard lock(mutex_);
    schedule_ = std::move(schedule);
}

// Arms the new triggers afresh, but against the running request counts: one for the third request
// of a key does not fire if three have already come.
void TestGameServer::setTriggers(std::vector<Trigger> triggers) {
    std::lock_guard lock(mutex_);
    triggers_.clear();
    for (auto& trigger : triggers)
        triggers_.push_back(TriggerState{std::move(trigger), false});
}

void TestGameServer::setExpectations(std::vector<Expectation> expectations) {
    std::lock_guard lock(mutex_);
    expectations_ = std::move(expectations);
}

std::size_t TestGameServer::pendingPushes() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t TestGameServer::duePushes() const {
    std::lock_guard lock(mutex_);
    const double now = clock_->seconds();
    std::size_t due = 0;
    for (const auto& pending : pending_)
        due += pending.due <= now ? 1 : 0;
    return due;
}

// Silence stops the answers, not the bookkeeping: handleFrame still decodes, counts and records
// what arrives, and explicit sends still work.
void TestGameServer::setSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void TestGameServer::setAnswerPings(bool answer) {
    std::lock_guard lock(mutex_);
    session_.answerPings = answer;
}

void TestGameServer::setFrameLog(std::function<void(std::string_view)> log) {
    std::lock_guard lock(mutex_);
    logging_.store(static_cast<bool>(log));
    frameLog_ = std::move(log);
}

void TestGameServer::setFrameObserver(std::function<void(const ReceivedFrame&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// Calls a copy of the log with mutex_ released, so a slow log holds up no reader of the state and
// may itself query the server. Some callers hold sendMutex_, so the log must not send.
void TestGameServer::logLine(const std::string& line) {
    std::function<void(std::string_view)> log;
    {
        std::lock_guard lock(mutex_);
        log = frameLog_;
    }
    if (log)
        log(line);
}

// Writes one byte to the pipe that run() polls. A full pipe loses the byte without harm, since the
// bytes already in it wake the loop.
void TestGameServer::wake() {
    if (wakeWrite_ < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(wakeWrite_, &byte, 1);
}

// ---- server thread ----

void TestGameServer::run() {
    // Each round rebuilds the poll set and the timeout, then handles a close request, the ping
    // timer, the closing socket, due pushes and socket input in that order.
    while (running_.load()) {
        // The middle slot watches the client if there is one and the listener otherwise, so
        // further clients wait in the backlog. With reading off it asks for no events, though poll
        // still reports errors and hang-ups.
        pollfd fds[3] = {{wakeRead_, POLLIN, 0},
                         {ioFd_ >= 0 ? ioFd_ : listenFd_,
                          static_cast<short>(ioFd_ >= 0 && !reading_.load() ? 0 : POLLIN), 0},
                         {closingFd_, POLLIN, 0}};  // poll skips a negative descriptor
        std::optional<std::chrono::steady_clock::time_point> due;
        if (nextPing_ && ioFd_ >= 0)
            due = *nextPing_;
        if (closingFd_ >= 0 && (!due || closingUntil_ < *due))
            due = closingUntil_;
        int timeout = -1;
        if (due) {
            // Rounded up: 0.4 ms left gives 1 ms, where rounding down would give 0 and make the
            // loop spin until the time comes.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *due - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        if (const auto push = untilNextPush()) {
            if (timeout < 0 || push->count() < timeout)
                timeout = static_cast<int>(push->count());
        }
        const int ready = ::poll(fds, 3, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            engine::Log::error("test game server: poll failed");
            break;
        }
        if (fds[0].revents != 0) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
            // Taken and cleared in one step under the lock, so that a request posted afterwards is
            // kept for the next round.
            CloseKind kind;
            {
                std::lock_guard lock(mutex_);
                kind = closeRequest_;
                closeRequest_ = CloseKind::None;
            }
            if (kind != CloseKind::None && ioFd_ >= 0)
                dropClient(kind);
            std::lock_guard lock(mutex_);
            changed_.notify_all();
        }
        if (!running_.load())
            break;
        if (nextPing_ && ioFd_ >= 0 && std::chrono::steady_clock::now() >= *nextPing_) {
            sendPing();
            const auto every = session().pingEvery;
            if (every.count() > 0) {
                // Counts from the planned time, not from now, so the interval does not drift. The
                // interval is read again each time, so setSession can change it or end the pings
                // with zero.
                nextPing_ = *nextPing_ + every;
            } else {
                nextPing_.reset();
            }
        }
        if (closingFd_ >= 0 &&
            (fds[2].revents != 0 || std::chrono::steady_clock::now() >= closingUntil_))
            drainClosing();
        sendDue();
        if (fds[1].revents != 0) {
            if (ioFd_ >= 0) {
                readClient();
            } else {
                acceptClient();
            }
        }
    }
}

void TestGameServer::acceptClient() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Without TCP_NODELAY the kernel could hold back small writes and join them, which would undo
    // the chunking rules.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (const int size = socketBufferSize_.load(); size > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    {
        // Senders on other threads read clientFd_ under sendMutex_. ioFd_ is the server thread's
        // own copy, which it reads without a lock.
        std::lock_guard send(sendMutex_);
        clientFd_ = fd;
    }
    ioFd_ = fd;
    // Half a frame left by the previous connection must not run into this one. seed_ and
    // nextSequence_ are not reset here, so a resumed session carries on with both.
    splitter_ = FrameSplitter{};
    int number;
    {
        std::lock_guard lock(mutex_);
        connected_ = true;
        number = ++connections_;
        changed_.notify_all();
    }
    logLine("accept connection " + std::to_string(number));
}

// Takes what one recv offers and hands on the complete frames; a partial frame stays in splitter_
// until more bytes come.
void TestGameServer::readClient() {
    std::uint8_t buffer[65536];
    const ssize_t n = ::recv(ioFd_, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        logLine(n == 0 ? "client closed the connection" : "client connection failed");
        dropClient(CloseKind::PeerGone);
        return;
    }
    splitter_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    // Handling a frame can drop the client, by a scripted fault or an observer, and then the
    // frames still buffered are discarded with the splitter.
    while (ioFd_ >= 0) {
        auto frame = splitter_.next();
        if (!frame)
            break;
        handleFrame(std::move(*frame));
    }
}

// Runs on the server thread and without sendMutex_ held, since it locks it. Clearing clientFd_
// under that lock keeps senders off a closed descriptor. Pushes still pending stay queued for the
// next session.
void TestGameServer::dropClient(CloseKind kind) {
    {
        std::lock_guard send(sendMutex_);
        if (clientFd_ >= 0) {
            if (kind == CloseKind::Reset) {
                // A zero linger time makes close() send a reset and throw away unsent data instead
                // of ending with a FIN.
                linger hard{1, 0};
                ::setsockopt(clientFd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                ::close(clientFd_);
            } else if (kind == CloseKind::Close) {
                // FIN now; the socket stays open, discarding what the client still sends, until
                // the client closes too (or a grace period ends). Closing at once would turn the
                // FIN into a reset whenever unread bytes are queued.
                ::shutdown(clientFd_, SHUT_WR);
                // One closing socket is tracked at a time; an earlier one loses the rest of its
                // grace period.
                if (closingFd_ >= 0)
                    ::close(closingFd_);
                closingFd_ = clientFd_;
                closingUntil_ = std::chrono::steady_clock::now() + kCloseGrace;
            } else {
                ::close(clientFd_);
            }
        }
        clientFd_ = -1;
    }
    ioFd_ = -1;
    inSession_ = false;
    splitter_ = FrameSplitter{};
    nextPing_.reset();
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
        changed_.notify_all();
    }
    logLine(kind == CloseKind::Reset ? "reset connection" : "closed connection");
}

void TestGameServer::drainClosing() {
    std::uint8_t discard[4096];
    while (true) {
        const ssize_t n = ::recv(closingFd_, discard, sizeof discard, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
            std::chrono::steady_clock::now() < closingUntil_)
            return;  // nothing more yet; wait for the client's close
        break;       // the client closed, failed, or took too long
    }
    ::close(closingFd_);
    closingFd_ = -1;
}

// Decodes one frame, records it, then answers it and calls the observer last, with no lock held,
// so the observer may send or close. A frame that fails to decode is recorded with its error text
// and gets no answer. Pings that are not recorded leave early.
void TestGameServer::handleFrame(Bytes raw) {
    ReceivedFrame frame;
    frame.raw = std::move(raw);
    const std::span<const std::uint8_t> bytes(frame.raw);
    try {
        frame.header = decodeHeader(bytes);
        // Stored before the body is looked at, so even a frame with a bad body is acknowledged by
        // default in the next frame sent.
        lastReceived_.store(frame.header.sequence);
        const auto body = bytes.subspan(kHeaderSize);
        switch (frame.header.type) {
            case static_cast<std::uint16_t>(FrameType::Generic): {
                const bool compressed = frame.header.compression != 0;
                const bool scrambled = frame.header.scrambling != 0;
                const std::uint32_t seed = seed_.load();
                DecodedJson& last = lastDecoded_;
                // A repeat of the previous coded body, with the same flags and seed, must decode
                // to the same result, so the stored one is reused.
                if (!last.valid || last.compressed != compressed || last.scrambled != scrambled ||
                    last.seed != seed ||
                    !std::equal(body.begin(), body.end(), last.coded.begin(), last.coded.end())) {
                    // Marked invalid first: if decodeBody throws, the next frame must not match a
                    // half-replaced entry.
                    last.valid = false;
                    last.body = decodeBody(body, compressed, scrambled, seed);
                    last.rootKey = jsonRootKey(std::string_view(
                        reinterpret_cast<const char*>(last.body.data()), last.body.size()));
                    last.coded.assign(body.begin(), body.end());
                    last.compressed = compressed;
                    last.scrambled = scrambled;
                    last.seed = seed;
                    last.valid = true;
                }
                frame.body = last.body;
                frame.json.assign(frame.body.begin(), frame.body.end());
                frame.rootKey = last.rootKey;
                if (frame.rootKey.empty())
                    frame.error = "body is no JSON object";
                break;
            }
            case static_cast<std::uint16_t>(FrameType::CreateSessionRequest):
                frame.body.assign(body.begin(), body.end());
                frame.createSession = parseCreateSessionBody(body);
                break;
            case static_cast<std::uint16_t>(FrameType::ResumeRequest):
                frame.body.assign(body.begin(), body.end());
                frame.resume = parseResumeBody(body);
                break;
            default:
                frame.body.assign(body.begin(), body.end());
                break;
        }
    } catch (const CodecError& e) {
        frame.error = e.what();
        if (frame.raw.size() >= 2)
            frame.header.size = getU16(bytes, 0);
    }

    if (frame.error.empty() &&
        (frame.header.type == static_cast<std::uint16_t>(FrameType::PingRequest) ||
         frame.header.type == static_cast<std::uint16_t>(FrameType::PingAnswer))) {
        (frame.header.type == static_cast<std::uint16_t>(FrameType::PingRequest)
             ? pingRequestsReceived_
             : pingAnswersReceived_)
            .fetch_add(1);
        bool silent;
        bool record;
        {
            std::lock_guard lock(mutex_);
            silent = silent_;
            record = session_.recordPings;
        }
        // Pings are counted, but unless the session records them they skip the log, frames_ and
        // the observer, so a flood of them does not grow the record.
        if (!record) {
            if (!silent)
                answer(frame);
            return;
        }
    }

    if (logging_.load()) {
        std::string line = "recv " + describe(frame.header, frame.raw.size());
        if (!frame.rootKey.empty())
            line += " " + frame.rootKey;
        // The session id and token are secrets: the line says only whether the resume names
        // the session this server gave out.
        if (frame.resume)
            line += frame.resume->sessionId == session().sessionId ? " (this session)"
                                                                   : " (another session)";
        if (!frame.error.empty())
            line += " error: " + frame.error;
        logLine(line);
    }

    bool silent;
    std::function<void(const ReceivedFrame&)> observer;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the answer goes out: the answer's SentFrame::received then counts this
        // request, so the answer to the frame at index 4 notes 5, which checkExpectations relies
        // on. It also means that a test whose client holds the answer finds the request in
        // frames().
        frame.index = frames_.size();
        frame.connection = connections_;
        frames_.push_back(frame);
        changed_.notify_all();
        silent = silent_;
        observer = observer_;
    }
    if (!silent && frame.error.empty())
        answer(frame);
    if (observer)
        observer(frame);
}

void TestGameServer::answer(const ReceivedFrame& frame) {
    // A request is answered by its own script: the session's is copied only for the frames
    // that read it.
    if (frame.header.type == static_cast<std::uint16_t>(FrameType::Generic)) {
        answerRequest(frame);
        return;
    }
    const SessionScript script = session();
    const SendOptions plain = SendOptions::plain();
    switch (frame.header.type) {
        case static_cast<std::uint16_t>(FrameType::CreateSessionRequest): {
            if (!script.answerCreate)
                return;
            const Bytes body =
                createSessionAnswerBody(script.createResult, script.sessionId, script.token);
            // The answer is built plain and the seed switched in the same sendMutex_ section, so
            // frames from other threads are coded with the old seed before this answer and with
            // the new one after it.
            sendBuilt(
                [&] {
                    Bytes out =
                        buildFrameLocked(static_cast<std::uint16_t>(FrameType::CreateSessionAnswer),
                                         body, plain, false);
                    // A refused session leaves the current seed alone; an accepted one without
                    // scrambling sets it to 0.
                    if (script.createResult == 0) {
                        std::uint32_t seed = 0;
                        if (script.scrambling) {
                            try {
                                seed = tokenSeed(script.token);
                            } catch (const CodecError&) {
                                logLine("token has no seed; seed stays 0");
                            }
                        }
                        seed_.store(seed);
                    }
                    return out;
                },
                {});
            if (script.createResult == 0) {
                inSession_ = true;
                startPinging(script);
                // Sent once the seed is in place and before the Session pushes are queued, as they
                // stand: templates are not filled in here.
                for (const auto& json : script.afterCreate)
                    sendJson(json);
                TemplateContext context;
                {
                    std::lock_guard lock(mutex_);
                    context = contextLocked({});
                }
                scheduleFor(PushEvent::Session, {}, context);
            }
            return;
        }
        case static_cast<std::uint16_t>(FrameType::ResumeRequest): {
            if (!script.answerResume)
                return;
            const Bytes body = resumeAnswerBody(script.resumeResult);
            sendFrame(static_cast<std::uint16_t>(FrameType::ResumeAnswer), body, plain);
            // A resume keeps the seed of the earlier session and raises no Session event; it lets
            // the pushes waiting in the queue go out again and restarts the pings.
            if (script.resumeResult == 0) {
                inSession_ = true;
                startPinging(script);
            }
            return;
        }
        case static_cast<std::uint16_t>(FrameType::PingRequest):
            if (script.answerPings)
                sendFrame(static_cast<std::uint16_t>(FrameType::PingAnswer), {}, plain);
            return;
        default:
            return;
    }
}

void TestGameServer::startPinging(const SessionScript& script) {
    if (script.pingEvery.count() > 0) {
        nextPing_ = std::chrono::steady_clock::now() + script.pingEvery;
    } else {
        nextPing_.reset();
    }
}

// Decides everything about the request in one mutex_ section: triggers, reply, counters and the
// context for templates. Scheduling and sending come after it, because schedule, fill and
// buildFrameLocked lock mutex_ themselves.
void TestGameServer::answerRequest(const ReceivedFrame& frame) {
    std::optional<Reply> reply;
    std::optional<Fault> fault;
    std::vector<TimedPush> pushes;
    TemplateContext context;
    {
        std::lock_guard lock(mutex_);
        // Counts from 1, so a trigger with count 3 fires on the third request with this key.
        const int count = ++requestCounts_[frame.rootKey];
        for (auto& state : triggers_) {
            const Trigger& trigger = state.trigger;
            if (state.fired || trigger.request != frame.rootKey || trigger.count != count)
                continue;
            state.fired = true;
            // If more than one trigger fires, their pushes add up and the last fault wins.
            if (trigger.fault)
                fault = trigger.fault;
            pushes.insert(pushes.end(), trigger.pushes.begin(), trigger.pushes.end());
        }
        // A request the trigger acts on takes no answer from the script.
        const auto it = fault ? scripts_.end() : scripts_.find(frame.rootKey);
        if (it != scripts_.end()) {
            // The first matching case decides, even if it has run out of replies. Replies A, B
            // give A, B, B and so on with repeatLast, and A, B, then no answer without it.
            for (CaseState& state : it->second.cases) {
                if (!matches(state.answers.when, frame.json))
                    continue;
                const auto& replies = state.answers.replies;
                if (state.next < replies.size()) {
                    reply = replies[state.next++];
                } else if (state.answers.repeatLast && !replies.empty()) {
                    reply = replies.back();
                }
                break;
            }
        }
        // Counters move only for a reply that is sent as an answer; one that ends in silence, a
        // drop or a cut connection leaves them alone.
        const bool answers =
            reply && !fault && (reply->fault == Fault::None || reply->fault == Fault::Truncate);
        if (answers) {
            // Set comes before add and the limits are applied last: set 90, add 20 and a max of
            // 100 give 110 and then 100. Triggers and the context see the limited value.
            for (const auto& [name, value] : reply->set)
                counters_[name].value = value;
            for (const auto& [name, value] : reply->add)
                counters_[name].value += value;
            for (auto& [name, c] : counters_) {
                if (c.min && c.value < *c.min)
                    c.value = *c.min;
                if (c.max && c.value > *c.max)
                    c.value = *c.max;
            }
            for (auto& state : triggers_) {
                const Trigger& trigger = state.trigger;
                if (state.fired || trigger.counter.empty())
                    continue;
                const auto c = counters_.find(trigger.counter);
                if (c == counters_.end() || c->second.value < trigger.atLeast)
                    continue;
                state.fired = true;
                pushes.insert(pushes.end(), trigger.pushes.begin(), trigger.pushes.end());
            }
        }
        context = contextLocked(frame.json);
    }
    scheduleFor(PushEvent::Request, frame.rootKey, context);
    for (const auto& push : pushes)
        schedule(push, context);
    // Drop and Reset end the connection; with another fault the request just stays without an
    // answer.
    if (fault) {
        logLine("trigger on " + frame.rootKey);
        if (*fault == Fault::Drop)
            dropClient(CloseKind::Close);
        else if (*fault == Fault::Reset)
            dropClient(CloseKind::Reset);
    } else if (reply) {
        // Plain answers (no template) go out as they stand, without a copy.
        if (isTemplate(reply->json))
            reply->json = fill(reply->json, context);
        for (auto& json : reply->notifications) {
            if (isTemplate(json))
                json = fill(json, context);
        }
        // Scheduled before the answer goes out, so a client that has the answer finds them
        // waiting (pendingPushes).
        const bool answers = reply->fault == Fault::None || reply->fault == Fault::Truncate;
        // An empty json, which fill also returns for a failed template, means that no JSON answer
        // goes out, so the pushes tied to it are not queued.
        if (answers && !reply->json.empty()) {
            for (const auto& push : reply->later)
                schedule(push, context);
            scheduleFor(PushEvent::Answer, frame.rootKey, context);
        }
        applyReply(*reply);
    }
}

// ---- timed pushes (server thread) ----

std::int64_t TestGameServer::unixNow() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_->utcNow().time_since_epoch())
        .count();
}

// The caller holds mutex_. The snapshot fixes the counters as they are now for templates rendered
// later.
TemplateContext TestGameServer::contextLocked(std::string request) const {
    TemplateContext context;
    for (const auto& [name, c] : counters_)
        context.counters[name] = c.value;
    context.request = std::move(request);
    return context;
}

// Locks mutex_, so callers must not hold it. The counters and the request come from the moment the
// context was made, now and latest from the moment of filling: a counter at 5 then and 8 now shows
// as 5 in counters and 8 in latest.
std::string TestGameServer::fill(const std::string& json, const TemplateContext& context) {
    if (!isTemplate(json))
        return json;
    TemplateContext now = context;
    now.now = unixNow();
    {
        std::lock_guard lock(mutex_);
        now.latest.clear();
        for (const auto& [name, c] : counters_)
            now.latest[name] = c.value;
    }
    try {
        return renderTemplate(json, now);
    } catch (const TemplateError& error) {
        logLine(std::string("cannot fill in the answer: ") + error.what());
        return {};
    }
}

void TestGameServer::schedule(const TimedPush& push, const TemplateContext& context) {
    Pending pending;
    pending.due = clock_->seconds() + static_cast<double>(push.delay.count()) / 1000.0;
    pending.messages = push.messages;
    pending.unlessSent = push.unlessSent;
    pending.context = context;
    std::lock_guard lock(mutex_);
    // unlessSent looks at messages from this point on. Pushes queued by answerRequest come before
    // its answer is sent, so that answer counts as well.
    pending.sentMark = sent_.size();
    // upper_bound places a push behind those due at the same time, which keeps pending_ sorted and
    // equal times in queueing order.
    const auto at =
        std::upper_bound(pending_.begin(), pending_.end(), pending.due,
                         [](double due, const Pending& other) { return due < other.due; });
    pending_.insert(at, std::move(pending));
}

void TestGameServer::scheduleFor(PushEvent on, const std::string& rootKey,
                                 const TemplateContext& context) {
    std::vector<TimedPush> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : schedule_) {
            if (entry.on != on)
                continue;
            if ((on == PushEvent::Request || on == PushEvent::Answer) && entry.rootKey != rootKey)
                continue;
            due.push_back(entry.push);
        }
    }
    for (auto& push : due) {
        // A 2000 ms entry queued 300 ms after startSeconds_ is left with 1700 ms.
        if (on == PushEvent::Start) {
            // Scenario times count from the start, however late this runs.
            push.delay -= std::chrono::milliseconds(
                static_cast<std::int64_t>((clock_->seconds() - startSeconds_) * 1000.0));
        }
        schedule(push, context);
    }
}

std::optional<std::chrono::milliseconds> TestGameServer::untilNextPush() const {
    // The clock may be one that moves only when told: look again every few milliseconds.
    static constexpr std::chrono::milliseconds kLookAgain{5};
    if (ioFd_ < 0 || !inSession_)
        return std::nullopt;  // the session answer that makes them deliverable wakes the loop
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return std::nullopt;
    const double left = pending_.front().due - clock_->seconds();
    if (left <= 0)
        return std::chrono::milliseconds(0);
    return std::min(kLookAgain, std::chrono::ceil<std::chrono::milliseconds>(
                                    std::chrono::duration<double>(left)));
}

void TestGameServer::sendDue() {
    // One push per pass: it is taken off the queue under mutex_, then sent with the lock released,
    // since sending locks it again to record the frame. A push whose send fails is not queued
    // again.
    while (true) {
        Pending pending;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty() || pending_.front().due > clock_->seconds())
                return;
            if (ioFd_ < 0 || !inSession_)
                return;  // waits for the next client in session
            pending = std::move(pending_.front());
            pending_.erase(pending_.begin());
            if (!pending.unlessSent.empty()) {
                bool seen = false;
                for (std::size_t i = pending.sentMark; i < sent_.size() && !seen; ++i)
                    seen = sent_[i].rootKey == pending.unlessSent;
                if (seen)
                    continue;
            }
        }
        for (const auto& json : pending.messages) {
            const std::string filled = fill(json, pending.context);
            if (!filled.empty())
                sendJson(filled);
        }
    }
}

// Sends the reply with its fault. The answer and its notifications share one sendMutex_ section,
// so frames from other threads cannot fall between them. Disconnects wait until that section has
// ended, because dropClient locks sendMutex_ itself.
void TestGameServer::applyReply(const Reply& reply) {
    switch (reply.fault) {
        case Fault::Silent:
            return;
        case Fault::Drop:
            dropClient(CloseKind::Close);
            return;
        case Fault::Reset:
            dropClient(CloseKind::Reset);
            return;
        default:
            break;
    }
    bool closeAfter = false;
    try {
        std::lock_guard send(sendMutex_);
        if (clientFd_ < 0)
            return;
        Bytes answerBytes;
        if (reply.raw) {
            // Raw bytes bypass buildFrameLocked: they use up no sequence number and are not
            // recorded in sent_.
            answerBytes = *reply.raw;
            logLine("send raw " + std::to_string(answerBytes.size()) + "B");
        } else if (!reply.json.empty()) {
            answerBytes =
                buildFrameLocked(0,
                                 std::span(reinterpret_cast<const std::uint8_t*>(reply.json.data()),
                                           reply.json.size()),
                                 reply.options, true);
        }
        if (reply.fault == Fault::CloseMidFrame) {
            // Half the frame goes out, then the connection closes: 30 bytes become 15. The max
            // keeps at least one byte.
            answerBytes.resize(std::max<std::size_t>(1, answerBytes.size() / 2));
            writeLocked(answerBytes, reply.options.chunking);
            closeAfter = true;
        } else if (reply.fault == Fault::Truncate) {
            // One byte short with the connection left open, unless then is set, so the client goes
            // on waiting for the rest of the frame.
            if (!answerBytes.empty())
                answerBytes.pop_back();
            writeLocked(answerBytes, reply.options.chunking);
        } else {
            // Built after the answer, so their sequence numbers follow it. They use default
            // options; the coding options of the reply apply to the answer alone.
            std::vector<Bytes> notes;
            for (const auto& json : reply.notifications) {
                notes.push_back(buildFrameLocked(
                    0, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                    SendOptions{}, true));
            }
            // Coalesced, answer and notifications form one buffer that the chunking rule cuts
            // without regard to frame borders; otherwise each frame is written by itself.
            if (reply.coalesce) {
                for (const auto& note : notes)
                    answerBytes.insert(answerBytes.end(), note.begin(), note.end());
                writeLocked(answerBytes, reply.options.chunking);
            } else {
                if (!answerBytes.empty())
                    writeLocked(answerBytes, reply.options.chunking);
                for (const auto& note : notes)
                    writeLocked(note, {});
            }
        }
    } catch (const CodecError& e) {
        logLine(std::string("cannot send the answer: ") + e.what());
    }
    if (closeAfter)
        dropClient(CloseKind::Close);
    else if (reply.then)
        dropClient(*reply.then == Fault::Reset ? CloseKind::Reset : CloseKind::Close);
}

// ---- sending (any thread) ----

Bytes TestGameServer::buildFrameLocked(std::uint16_t type, std::span<const std::uint8_t> plainBody,
                                       const SendOptions& options, bool codeBody) {
    // The caller holds sendMutex_, which protects deflater_ and the lastSent pair and makes the
    // order of sequence numbers the order of writing. codeBody false turns off both codings
    // whatever the options say.
    const bool compress = codeBody && options.compress;
    const bool scrambleIt = codeBody && options.scramble;
    const Bytes body = encodeBody(plainBody, compress, scrambleIt, seed_.load(), deflater_);
    FrameHeader header;
    // The flags can be overridden without changing the body, to send a header that does not match
    // its contents.
    header.compression = options.compressionFlag.value_or(compress ? 1 : 0);
    header.scrambling = options.scramblingFlag.value_or(scrambleIt ? 1 : 0);
    // Not value_or, whose argument would be evaluated and use up a number even when the option
    // gives one.
    header.sequence = options.sequence ? *options.sequence : nextSequence_.fetch_add(1);
    header.ackedSequence = options.ackedSequence.value_or(lastReceived_.load());
    header.type = options.type.value_or(type);
    Bytes frame = buildFrame(header, body);
    // Overwrites the size after the frame is built, low byte first: 0x1234 becomes 0x34, 0x12.
    // Reading header.size back makes the record and the log show the value in the frame.
    if (options.sizeField) {
        frame[0] = static_cast<std::uint8_t>(*options.sizeField & 0xFF);
        frame[1] = static_cast<std::uint8_t>(*options.sizeField >> 8);
    }
    header.size = getU16(frame, 0);
    SentFrame record{header, {}, frame.size(), 0, 0};
    if (header.type == 0) {
        const std::string_view json(reinterpret_cast<const char*>(plainBody.data()),
                                    plainBody.size());
        if (json != lastSentJson_) {
            lastSentRootKey_ = jsonRootKey(json);
            lastSentJson_.assign(json);
        }
        record.rootKey = lastSentRootKey_;
    }
    // The line is made only when someone reads it.
    std::string line;
    if (logging_.load()) {
        line = "send " + describe(header, frame.size());
        if (!record.rootKey.empty()) {
            line += " " + record.rootKey;
        } else if (header.type == static_cast<std::uint16_t>(FrameType::CreateSessionAnswer) ||
                   header.type == static_cast<std::uint16_t>(FrameType::ResumeAnswer)) {
            if (!plainBody.empty())
                line += " result=" + std::to_string(plainBody[0]);
        }
    }
    {
        // Recorded when built, before the write, so sent_ also holds frames whose write fails.
        // received tells how many frames had been recorded by then.
        std::lock_guard lock(mutex_);
        record.connection = connections_;
        record.received = frames_.size();
        sent_.push_back(std::move(record));
    }
    if (!line.empty())
        logLine(line);
    return frame;
}

// The caller holds sendMutex_ throughout, pauses included. The socket blocks, so a client that
// does not read can hold up this call and the other senders. After false, part of the bytes may
// already be out.
bool TestGameServer::writeLocked(std::span<const std::uint8_t> bytes, const Chunking& chunking) {
    if (clientFd_ < 0)
        return false;
    std::size_t offset = 0;
    bool first = true;
    for (std::size_t size : pieces(bytes.size(), chunking)) {
        if (!first && chunking.pause.count() > 0)
            std::this_thread::sleep_for(chunking.pause);
        first = false;
        std::size_t done = 0;
        while (done < size) {
            // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns the
            // SIGPIPE of a closed peer into an error return.
            const ssize_t n =
                ::send(clientFd_, bytes.data() + offset + done, size - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        offset += size;
    }
    return true;
}

// Builds after the client check and inside the lock, so a send without a client uses up no
// sequence number and numbered frames reach the socket in order.
bool TestGameServer::sendBuilt(const std::function<Bytes()>& build, const Chunking& chunking) {
    std::lock_guard send(sendMutex_);
    if (clientFd_ < 0)
        return false;
    const Bytes bytes = build();
    return writeLocked(bytes, chunking);
}

bool TestGameServer::sendJson(std::string_view json, const SendOptions& options) {
    return sendFrame(0, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                     options);
}

bool TestGameServer::sendFrame(std::uint16_t type, std::span<const std::uint8_t> body,
                               const SendOptions& options) {
    return sendBuilt([&] { return buildFrameLocked(type, body, options, true); }, options.chunking);
}

bool TestGameServer::sendPing() {
    return sendFrame(static_cast<std::uint16_t>(FrameType::PingRequest), {}, SendOptions::plain());
}

std::size_t TestGameServer::streamPings(std::size_t writeBytes, std::size_t maxWrites,
                                        const std::function<bool()>& keepGoing) {
    // 65530 bytes with 10-byte headers make 6553 pings; the max keeps one frame when writeBytes is
    // smaller than a header.
    const std::size_t frames = std::max<std::size_t>(1, writeBytes / kHeaderSize);
    std::size_t writes = 0;
    Bytes batch;
    batch.reserve(frames * kHeaderSize);
    while (writes < maxWrites && keepGoing()) {
        // Locked for one write at a time, so other senders get a turn between batches, and
        // keepGoing runs without the lock.
        std::lock_guard send(sendMutex_);
        if (clientFd_ < 0)
            break;
        batch.clear();
        for (std::size_t i = 0; i < frames; ++i) {
            // Built directly, not through buildFrameLocked, so these pings are not recorded or
            // logged one by one.
            FrameHeader header;
            header.sequence = nextSequence_.fetch_add(1);
            header.ackedSequence = lastReceived_.load();
            header.type = static_cast<std::uint16_t>(FrameType::PingRequest);
            const Bytes frame = buildFrame(header, {});
            batch.insert(batch.end(), frame.begin(), frame.end());
        }
        if (!writeLocked(batch, {}))
            break;
        ++writes;
    }
    logLine("ping stream: " + std::to_string(writes) + " writes of " +
            std::to_string(batch.size()) + " bytes");
    return writes;
}

// The wake makes run() rebuild its poll set; a loop already waiting would otherwise keep the old
// events.
void TestGameServer::setReading(bool reading) {
    reading_.store(reading);
    wake();
}

// Takes effect for connections accepted later; zero or less leaves the system's sizes.
void TestGameServer::setSocketBufferSize(int bytes) {
    socketBufferSize_.store(bytes);
}

std::size_t TestGameServer::pingsReceived(std::uint16_t type) const {
    return type == static_cast<std::uint16_t>(FrameType::PingRequest) ? pingRequestsReceived_.load()
                                                                      : pingAnswersReceived_.load();
}

// Builds without sending, for sendRaw or sendCoalesced. The frame takes its sequence number and
// its entry in sent_ now, so frames should be sent in the order they were built.
Bytes TestGameServer::jsonFrame(std::string_view json, const SendOptions& options) {
    std::lock_guard send(sendMutex_);
    return buildFrameLocked(
        0, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), options,
        true);
}

bool TestGameServer::sendRaw(std::span<const std::uint8_t> bytes, const Chunking& chunking) {
    std::lock_guard send(sendMutex_);
    if (clientFd_ < 0)
        return false;
    logLine("send raw " + std::to_string(bytes.size()) + "B");
    return writeLocked(bytes, chunking);
}

bool TestGameServer::sendCoalesced(const std::vector<Bytes>& frames, const Chunking& chunking) {
    Bytes all;
    for (const auto& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return sendRaw(all, chunking);
}

void TestGameServer::closeClient() {
    requestClose(CloseKind::Close);
}

void TestGameServer::resetClient() {
    requestClose(CloseKind::Reset);
}

// A connection is dropped by the server thread. That thread, for instance in an observer, does it
// directly, since waiting for itself would not work; others post closeRequest_, wake the loop and
// wait up to five seconds.
void TestGameServer::requestClose(CloseKind kind) {
    if (std::this_thread::get_id() == thread_.get_id()) {
        if (ioFd_ >= 0)
            dropClient(kind);
        return;
    }
    // Held from the check to the wait, so the loop cannot take the request and notify before this
    // thread is listening.
    std::unique_lock lock(mutex_);
    if (!connected_ || !running_.load())
        return;
    closeRequest_ = kind;
    wake();
    changed_.wait_for(lock, std::chrono::seconds(5),
                      [&] { return !connected_ || !running_.load(); });
}

// ---- observation ----

std::vector<ReceivedFrame> TestGameServer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<SentFrame> TestGameServer::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::size_t TestGameServer::frameCount() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

std::vector<ReceivedFrame> TestGameServer::requests(std::string_view rootKey) const {
    std::lock_guard lock(mutex_);
    std::vector<ReceivedFrame> out;
    for (const auto& frame : frames_) {
        if (frame.header.type == 0 && frame.rootKey == rootKey)
            out.push_back(frame);
    }
    return out;
}

// Looks at frames from index from on, so passing a frameCount() taken before an action ignores
// older matches. The predicate runs with mutex_ held and must not call back into the server.
std::optional<ReceivedFrame> TestGameServer::waitForFrame(
    const std::function<bool(const ReceivedFrame&)>& predicate, std::chrono::milliseconds timeout,
    std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    std::size_t checked = from;
    while (true) {
        for (; checked < frames_.size(); ++checked) {
            if (predicate(frames_[checked]))
                return frames_[checked];
        }
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A frame can arrive just as the wait times out, so the rest is looked at once more.
            for (; checked < frames_.size(); ++checked) {
                if (predicate(frames_[checked]))
                    return frames_[checked];
            }
            return std::nullopt;
        }
    }
}

std::optional<ReceivedFrame> TestGameServer::waitForRequest(std::string_view rootKey,
                                                            std::chrono::milliseconds timeout,
                                                            std::size_t from) {
    const std::string key(rootKey);
    return waitForFrame(
        [&](const ReceivedFrame& f) { return f.header.type == 0 && f.rootKey == key; }, timeout,
        from);
}

// Pings are found here only if the session records them.
std::optional<ReceivedFrame> TestGameServer::waitForType(std::uint16_t type,
                                                         std::chrono::milliseconds timeout,
                                                         std::size_t from) {
    return waitForFrame([&](const ReceivedFrame& f) { return f.header.type == type; }, timeout,
                        from);
}

bool TestGameServer::waitForConnections(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // connections_ counts accepted clients in total, so the condition stays true after they leave.
    return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

bool TestGameServer::waitForDisconnect(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !connected_; });
}

bool TestGameServer::clientConnected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

int TestGameServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// ---- expectations ----

std::string ExpectationResult::summary() const {
    if (ok)
        return "ok";
    std::string out = "failed: ";
    for (std::size_t i = 0; i < unmet.size(); ++i) {
        if (i > 0)
            out += "; ";
        out += unmet[i];
    }
    return out;
}

// Judges the record so far, mostly by counting requests in a range of frames_. Each broken bound
// adds its own text, so one rule can add several.
ExpectationResult TestGameServer::checkExpectations() const {
    std::lock_guard lock(mutex_);
    ExpectationResult result;
    // Position in frames_ of the first sent message with the root key (frames_.size() if none).
    const auto firstSent = [&](const std::string& rootKey) -> std::optional<std::size_t> {
        for (const auto& frame : sent_) {
            if (frame.header.type == 0 && frame.rootKey == rootKey)
                return frame.received;
        }
        return std::nullopt;
    };
    for (const auto& rule : expectations_) {
        if (rule.noUnknownRequests) {
            // A set lists an unknown key once and in sorted order. The rule's other fields are not
            // read.
            std::set<std::string> unknown;
            for (const auto& frame : frames_) {
                if (frame.header.type == 0 && !frame.rootKey.empty() &&
                    scripts_.find(frame.rootKey) == scripts_.end())
                    unknown.insert(frame.rootKey);
            }
            if (!unknown.empty()) {
                std::string line = "requests the scenario does not know:";
                for (const auto& key : unknown)
                    line += " " + key;
                result.unmet.push_back(line);
            }
            continue;
        }
        // The range is [from, to). With after sent when 2 frames had arrived and before when 5
        // had, frames 2, 3 and 4 count. An after that was never sent leaves an empty range, so
        // atLeast 1 fails and atMost passes; a before never sent sets no limit.
        std::size_t from = 0;
        std::size_t to = frames_.size();
        std::string where;
        if (!rule.after.empty()) {
            from = firstSent(rule.after).value_or(frames_.size());
            where += " after " + rule.after;
        }
        if (!rule.before.empty()) {
            to = std::min(to, firstSent(rule.before).value_or(frames_.size()));
            where += " before " + rule.before;
        }
        int count = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (frames_[i].header.type == 0 && frames_[i].rootKey == rule.request)
                ++count;
        }
        const auto fails = [&](const char* what, int bound) {
            result.unmet.push_back(rule.request + where + ": " + what + " " +
                                   std::to_string(bound) + ", got " + std::to_string(count));
        };
        if (rule.exactly && count != *rule.exactly)
            fails("expected exactly", *rule.exactly);
        if (rule.atLeast && count < *rule.atLeast)
            fails("expected at least", *rule.atLeast);
        if (rule.atMost && count > *rule.atMost)
            fails("expected at most", *rule.atMost);
    }
    result.ok = result.unmet.empty();
    return result;
}

}  // namespace testsupport
