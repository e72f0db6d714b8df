#pragma once
// A scripted game server for tests: a real TCP peer on 127.0.0.1 that speaks the game's frame
// protocol with its own codec (tests/support/frame_codec.h), records every frame it receives and
// answers from a script. One client connection at a time; when it is gone the next one is
// accepted, and the session (id, token, scrambling seed, sequence numbers, request queues)
// carries over, so reconnects and resumes can be tested.
//
//     testsupport::TestGameServer server;
//     server.onRequest("loginRequest", R"({"loginResponse":{"result":0}})");
//     server.start();                        // ephemeral port: server.port()
//     ... connect the client, let it create a session and log in ...
//     auto login = server.waitForRequest("loginRequest", std::chrono::seconds(2));
//     server.sendJson(R"({"userDataChanged":{}})");   // a notification, scrambled + compressed
//     server.resetClient();                  // RST; the next connection is accepted
//
// All methods are thread-safe. The server's own thread reads, records and answers; sends from
// the test's thread are written under the same send lock, so frames never interleave.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "tests/support/answer_template.h"
#include "tests/support/frame_codec.h"

namespace testsupport {

// How bytes are cut into writes: sizes in order, the last one repeating until the bytes run out
// ({1} writes byte by byte); empty = one write. The pause between writes lets the peer read each
// piece on its own (the socket has Nagle's algorithm off).
struct Chunking {
    std::vector<std::size_t> sizes;
    std::chrono::milliseconds pause{0};
};

// How one JSON frame is sent. Defaults: compressed, scrambled with the session's seed, the
// server's next sequence number, the last sequence received as acked sequence, type 0. The
// overrides build malformed frames: a header flag that lies about the body, a size field that
// lies about the length, any type.
struct SendOptions {
    bool compress = true;
    bool scramble = true;
    std::optional<std::uint8_t> compressionFlag;
    std::optional<std::uint8_t> scramblingFlag;
    std::optional<std::uint16_t> sequence;
    std::optional<std::uint16_t> ackedSequence;
    std::optional<std::uint16_t> type;
    std::optional<std::uint16_t> sizeField;
    Chunking chunking;

    static SendOptions plain() {
        SendOptions options;
        options.compress = false;
        options.scramble = false;
        return options;
    }
};

// What the server does instead of (or while) answering.
enum class Fault {
    None,           // answer normally
    Silent,         // send nothing
    Drop,           // close the connection (FIN) instead of answering
    Reset,          // reset the connection (RST, SO_LINGER 0) instead of answering
    CloseMidFrame,  // send the first half of the answer frame, then close
    Truncate,       // send the answer frame without its last byte, keep the connection open
};

// Messages pushed some time after the event that scheduled them, the time measured on the
// server's clock. Their templates are filled in when they go out (${now} then), with the request
// and the counters as they were when they were scheduled.
struct TimedPush {
    std::chrono::milliseconds delay{0};
    std::vector<std::string> messages;  // JSON texts
    // When not empty: skipped if a message with this root key went out since it was scheduled.
    std::string unlessSent;
};

// One scripted answer to a request.
struct Reply {
    std::string json;  // answer body, JSON text
    Fault fault = Fault::None;
    SendOptions options;
    std::vector<std::string> notifications;  // JSON texts pushed right after the answer
    bool coalesce = false;                   // answer and notifications in a single write
    std::optional<Bytes> raw;                // bytes sent as they are instead of the answer frame
    std::vector<TimedPush> later;            // pushed that long after the answer
    // Drop or Reset: the connection ends right after the answer and its notifications went out.
    std::optional<Fault> then;
    // Counter changes made before the answer's templates are filled in: set first, then add.
    std::map<std::string, std::int64_t> set;
    std::map<std::string, std::int64_t> add;

    static Reply answer(std::string json) {
        Reply reply;
        reply.json = std::move(json);
        return reply;
    }
    static Reply failing(Fault fault, std::string json = {}) {
        Reply reply;
        reply.fault = fault;
        reply.json = std::move(json);
        return reply;
    }
};

// Answers for the requests that satisfy all the conditions (none: every request), in order; the
// last repeats when repeatLast. The first case whose conditions hold answers a request.
struct AnswerCase {
    std::vector<FieldCondition> when;
    std::vector<Reply> replies;
    bool repeatLast = true;
};

// A named number the answers read (${name}) and change; kept within min and max.
struct Counter {
    std::int64_t value = 0;
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;
};

// What a scheduled push waits for: the server's start (a scenario time), each successful
// create-session answer, each request with the root key received, each answer to it sent.
enum class PushEvent { Start, Session, Request, Answer };

struct ScheduledPush {
    PushEvent on = PushEvent::Start;
    std::string rootKey;  // for Request and Answer
    TimedPush push;
};

// Fires once: on the count-th request with the root key (counted over all connections), or when
// the counter first reaches atLeast.
struct Trigger {
    std::string request;
    int count = 1;
    std::string counter;
    std::int64_t atLeast = 0;
    // Request triggers only: what happens in place of that request's answer (Silent, Drop, Reset).
    std::optional<Fault> fault;
    std::vector<TimedPush> pushes;  // delays from the request's handling or the counter's change
};

// A rule on the requests the client sent, checked by checkExpectations(). Counts the requests
// with the root key, only those received after (or before) the first message with the given
// root key the server sent; "before" a message never sent counts them all, "after" one counts
// none. noUnknownRequests: every JSON request has a script (onRequest) or the rule fails.
struct Expectation {
    std::string request;
    std::optional<int> exactly;
    std::optional<int> atLeast;
    std::optional<int> atMost;
    std::string after;
    std::string before;
    bool noUnknownRequests = false;
};

struct ExpectationResult {
    bool ok = true;
    std::vector<std::string> unmet;  // one line per rule not met
    // "ok", or "failed: " and the unmet rules joined with "; ".
    std::string summary() const;
};

// Answers to the session frames.
struct SessionScript {
    std::uint8_t createResult = 0;
    std::int32_t sessionId = 1001;
    std::string token = "test-session-token";
    std::uint8_t resumeResult = 0;
    bool answerCreate = true;
    bool answerResume = true;
    bool answerPings = true;
    bool scrambling = true;  // derive the seed from the token (else the seed stays 0)
    // When above 0, the server sends its own ping request this often once a session answer
    // with result 0 went out on the connection.
    std::chrono::milliseconds pingEvery{0};
    std::vector<std::string> afterCreate;  // notifications pushed after a successful answer
    // False: ping frames from the client are counted (pingsReceived) and answered, not recorded
    // in frames(), so a long ping stream does not fill the server's memory.
    bool recordPings = true;
};

struct ReceivedFrame {
    std::size_t index = 0;  // position in frames()
    int connection = 0;     // 1 for the first accepted connection, 2 for the next, ...
    FrameHeader header;
    Bytes raw;            // the whole frame as received
    Bytes body;           // after unscrambling and inflating as the flags say
    std::string json;     // body as text, for JSON frames
    std::string rootKey;  // first root key of the JSON, empty if none
    std::string error;    // why the frame could not be decoded; empty when it could
    std::optional<CreateSessionFields> createSession;
    std::optional<ResumeFields> resume;
};

// A frame the server built to send (its header as written, the JSON root key if any).
struct SentFrame {
    FrameHeader header;
    std::string rootKey;
    std::size_t length = 0;
    int connection = 0;
    std::size_t received = 0;  // frames received before this one was built
};

class TestGameServer {
  public:
    // The clock gives ${now} and measures every timed push (default: a engine::RealClock). With a
    // clock that moves only when told, a push is due once the test has moved the clock past its
    // time; the server looks at the clock every few milliseconds while pushes are waiting.
    TestGameServer();
    explicit TestGameServer(SessionScript session);
    explicit TestGameServer(std::shared_ptr<const engine::Clock> clock);
    TestGameServer(SessionScript session, std::shared_ptr<const engine::Clock> clock);
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    // Listens on 127.0.0.1 (port 0 = ephemeral) and starts the server's thread.
    // std::system_error when the port cannot be bound.
    void start(std::uint16_t port = 0);
    // Closes the client and the listener and joins the thread. Also done by the destructor.
    void stop();
    std::uint16_t port() const { return port_.load(); }

    // Script. May be changed at any time; takes effect for the next frame handled.
    void setSession(SessionScript session);
    SessionScript session() const;
    // A request whose root key has no script is recorded and gets no answer.
    // Every request with this root key gets this answer.
    void onRequest(const std::string& rootKey, std::string answerJson);
    // Requests with this root key get the replies in order; the last repeats when repeatLast,
    // otherwise later requests get no answer.
    void onRequest(const std::string& rootKey, std::vector<Reply> replies, bool repeatLast = true);
    // Requests with this root key get the answers of the first case whose conditions hold.
    void onRequest(const std::string& rootKey, std::vector<AnswerCase> cases);
    // Replaces the counters (and their values).
    void setCounters(std::map<std::string, Counter> counters);
    std::optional<std::int64_t> counter(const std::string& name) const;
    // Set before start(): Start pushes are scheduled by start().
    void setSchedule(std::vector<ScheduledPush> schedule);
    void setTriggers(std::vector<Trigger> triggers);
    void setExpectations(std::vector<Expectation> expectations);
    // The expectations against everything received and sent so far.
    ExpectationResult checkExpectations() const;
    // Pushes scheduled and not yet sent (a push waits for a client in session when none is).
    std::size_t pendingPushes() const;
    // Of those, the ones whose time on the clock has come (about to go out).
    std::size_t duePushes() const;
    // Silent: records everything, answers nothing (session frames, pings, requests).
    void setSilent(bool silent);
    void setAnswerPings(bool answer);

    // Direct sends to the connected client. False when no client is connected or the write failed.
    bool sendJson(std::string_view json, const SendOptions& options = {});
    bool sendRaw(std::span<const std::uint8_t> bytes, const Chunking& chunking = {});
    // Several ready frames in one write.
    bool sendCoalesced(const std::vector<Bytes>& frames, const Chunking& chunking = {});
    // A frame of any type with the given body (coded as the options say).
    bool sendFrame(std::uint16_t type, std::span<const std::uint8_t> body,
                   const SendOptions& options);
    bool sendPing();
    // A continuous stream of ping requests: writes of writeBytes (whole 10-byte frames) back to
    // back, with no pause, until keepGoing() is false or maxWrites writes went out. The frames
    // are numbered but not recorded in sent(). Returns the number of writes made; stops early
    // when a write fails.
    std::size_t streamPings(std::size_t writeBytes, std::size_t maxWrites,
                            const std::function<bool()>& keepGoing);
    // False: the server stops reading the client's socket (its frames pile up in the socket
    // buffers until the client's writes block); true reads again. Takes effect at once.
    void setReading(bool reading);
    // Before start(): the SO_RCVBUF and SO_SNDBUF of accepted connections (0 = the system's),
    // so a client that is not read from fills them quickly.
    void setSocketBufferSize(int bytes);
    // Ping frames of the type received so far, recorded or not (4 request, 5 answer).
    std::size_t pingsReceived(std::uint16_t type) const;
    // Builds a JSON frame as sendJson would, taking a sequence number, without sending it.
    Bytes jsonFrame(std::string_view json, const SendOptions& options = {});

    // Ends the current connection and returns once it is gone: FIN, or RST (SO_LINGER 0).
    // Does nothing when no connection has been accepted yet (see waitForConnections).
    void closeClient();
    void resetClient();

    // Observation.
    std::vector<ReceivedFrame> frames() const;
    std::size_t frameCount() const;
    std::vector<SentFrame> sent() const;
    std::vector<ReceivedFrame> requests(std::string_view rootKey) const;
    // The first recorded frame at position >= from that satisfies the predicate, waiting up to
    // the time-out for it to arrive.
    std::optional<ReceivedFrame> waitForFrame(
        const std::function<bool(const ReceivedFrame&)>& predicate,
        std::chrono::milliseconds timeout, std::size_t from = 0);
    std::optional<ReceivedFrame> waitForRequest(std::string_view rootKey,
                                                std::chrono::milliseconds timeout,
                                                std::size_t from = 0);
    std::optional<ReceivedFrame> waitForType(std::uint16_t type, std::chrono::milliseconds timeout,
                                             std::size_t from = 0);
    // Waits until the given number of connections has been accepted so far.
    bool waitForConnections(int count, std::chrono::milliseconds timeout);
    // Waits until no client is connected (true at once when none is; wait for a connection first).
    bool waitForDisconnect(std::chrono::milliseconds timeout);
    bool clientConnected() const;
    int connectionCount() const;
    // The scrambling seed in use (0 until a create-session answer with result 0 went out).
    std::uint32_t seed() const { return seed_.load(); }

    // One short line per frame received and sent (never a token or a JSON body).
    // Default: the engine log at debug level; an empty function makes no lines at all.
    // Called on the sending or the server's thread.
    void setFrameLog(std::function<void(std::string_view)> log);
    // Called on the server's thread after each received frame has been recorded and answered.
    void setFrameObserver(std::function<void(const ReceivedFrame&)> observer);

  private:
    struct CaseState {
        AnswerCase answers;
        std::size_t next = 0;
    };
    struct RequestScript {
        std::vector<CaseState> cases;
    };
    struct Pending {
        double due = 0;  // clock seconds
        std::vector<std::string> messages;
        std::string unlessSent;
        std::size_t sentMark = 0;  // sent_.size() when scheduled
        TemplateContext context;   // now is filled in when it goes out
    };
    enum class CloseKind { None, Close, Reset, PeerGone };
    static constexpr std::chrono::milliseconds kCloseGrace{1000};

    void run();
    void acceptClient();
    void readClient();
    void handleFrame(Bytes frame);
    void answer(const ReceivedFrame& frame);
    void answerRequest(const ReceivedFrame& frame);
    void startPinging(const SessionScript& script);  // server thread only
    void applyReply(const Reply& reply);
    // Server thread only.
    void schedule(const TimedPush& push, const TemplateContext& context);
    void scheduleFor(PushEvent on, const std::string& rootKey, const TemplateContext& context);
    void sendDue();
    std::optional<std::chrono::milliseconds> untilNextPush() const;
    TemplateContext contextLocked(std::string request) const;  // under mutex_
    std::int64_t unixNow() const;
    std::string fill(const std::string& json, const TemplateContext& context);
    void dropClient(CloseKind kind);  // server thread only
    void drainClosing();              // server thread only
    void requestClose(CloseKind kind);
    void wake();
    bool writeLocked(std::span<const std::uint8_t> bytes, const Chunking& chunking);
    Bytes buildFrameLocked(std::uint16_t type, std::span<const std::uint8_t> plainBody,
                           const SendOptions& options, bool codeBody);
    bool sendBuilt(const std::function<Bytes()>& build, const Chunking& chunking);
    void logLine(const std::string& line);

    // Script and records, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SessionScript session_;
    std::map<std::string, RequestScript, std::less<>> scripts_;
    bool silent_ = false;
    std::vector<ReceivedFrame> frames_;
    std::vector<SentFrame> sent_;
    bool connected_ = false;
    int connections_ = 0;
    CloseKind closeRequest_ = CloseKind::None;
    std::function<void(std::string_view)> frameLog_;
    // Whether frameLog_ is set: no line is made for no reader.
    std::atomic<bool> logging_{true};
    std::function<void(const ReceivedFrame&)> observer_;
    std::map<std::string, Counter> counters_;
    std::vector<ScheduledPush> schedule_;
    struct TriggerState {
        Trigger trigger;
        bool fired = false;
    };
    std::vector<TriggerState> triggers_;
    std::vector<Expectation> expectations_;
    std::map<std::string, int, std::less<>> requestCounts_;
    std::vector<Pending> pending_;  // in the order they are due
    std::shared_ptr<const engine::Clock> clock_;
    double startSeconds_ = 0;

    // The client socket; written and closed only under sendMutex_.
    std::mutex sendMutex_;
    int clientFd_ = -1;

    int ioFd_ = -1;
    // A connection this side has closed (FIN sent), drained until the client closes too.
    int closingFd_ = -1;
    std::chrono::steady_clock::time_point
        closingUntil_;  // the client socket as the server thread sees it
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> running_{false};
    std::atomic<bool> reading_{true};
    std::atomic<int> socketBufferSize_{0};
    std::atomic<std::size_t> pingRequestsReceived_{0};
    std::atomic<std::size_t> pingAnswersReceived_{0};
    std::atomic<std::uint16_t> port_{0};
    std::atomic<std::uint32_t> seed_{0};
    std::atomic<std::uint16_t> nextSequence_{1};
    std::atomic<std::uint16_t> lastReceived_{0};
    Deflater deflater_;  // under sendMutex_
    // The last JSON sent and its root key: an answer sent over and over is parsed once.
    std::string lastSentJson_;     // under sendMutex_
    std::string lastSentRootKey_;  // under sendMutex_
    // The last JSON body received as it came (coded) and decoded: a request received over and
    // over is unscrambled, inflated and parsed once. Server thread only.
    struct DecodedJson {
        bool valid = false;
        bool compressed = false;
        bool scrambled = false;
        std::uint32_t seed = 0;
        Bytes coded;
        Bytes body;
        std::string rootKey;
    };
    DecodedJson lastDecoded_;
    bool inSession_ = false;                                         // server thread only
    FrameSplitter splitter_;                                         // server thread only
    std::optional<std::chrono::steady_clock::time_point> nextPing_;  // server thread only
    std::thread thread_;
};

}  // namespace testsupport
