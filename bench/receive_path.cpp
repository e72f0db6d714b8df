// The receive path (reassembly, unscrambling, inflating, parsing, root-key dispatch and the
// message's own reading) beside the same work done directly on the libraries: the same frame
// unscrambled into a kept buffer, inflated by a kept decompressor of the same library
// (libdeflate), parsed by simdjson where it lies and copied out by a one-pass walk over each
// object's members into plain structs with the same fields. Both sides are checked to give the
// same fields before timing.
//
// Frames carry a user map of about 200 B, 4 KB and 48 KB, scrambled and compressed as the
// server sends them. The summary sets the receive path (received-message line off) beside its
// baseline with the ratio (target: at most 1.15), and reports apart the cost with the line on,
// written into a discarding sink (the password redaction included). Then, end to end over
// loopback against the test game server: messages per second from the server to the client's
// handler, and the round trip of a request/answer pair (until the client's handler has the
// answer) beside a raw TCP ping-pong of the same frame sizes over loopback, the two alternating
// trip by trip: first with the threads left to the scheduler, for reference, then with every
// thread of both sides on one CPU (target: at most 2x, as the median of the runs' ratios).
// The test server makes no frame log lines there.
//
// On a busy machine run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// --benchmark_enable_random_interleaving=true (each pair then shares the same spells of load).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <libdeflate.h>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/plain_walk.h"
#include "bench/support/summary_reporter.h"
#include "engine/log.h"
#include "net/messages/json_reader.h"
#include "net/messages/town/user_map_response.h"
#include "net/protocol/base_protocol.h"
#include "net/protocol/kgame_comm_server.h"
#include "net/protocol/received_message_log.h"
#include "net/requests/database_requests.h"
#include "net/wire/encryption.h"
#include "tests/support/frame_codec.h"
#include "tests/support/test_game_server.h"

using namespace KorvelinGameComm;

namespace {

constexpr std::uint32_t kSeed = 0x3C6EF372u;

// The player's town as the server describes it.
std::string userMapJson(std::size_t targetSize) {
    std::string json =
        R"({"getUserMapResponse":{"result":0,"version":3,"startXP":120,"currentLvl":7,)"
        R"("currentXP":455,"maxXP":900,"gem":250,"victoryCup":31,"attackCost":150,)";
    if (targetSize >= 400) {
        json += R"("resources":[{"resourceType":1,"currentValue":12840,"maxValue":50000},)"
                R"({"resourceType":2,"currentValue":9012,"maxValue":50000}],)";
    }
    json += R"("buildings":[)";
    std::uint32_t x = 2463534242u;
    bool first = true;
    for (;;) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::string item = first ? "" : ",";
        item += R"({"id":)" + std::to_string(x % 31) + R"(,"uniqueID":"b)" +
                std::to_string(x % 900000 + 100000) + R"(","name":"Building )" +
                std::to_string(x % 97) + R"(","lvl":)" + std::to_string((x >> 8) % 12 + 1) +
                R"(,"tilePosX":)" + std::to_string((x >> 12) % 40) + R"(,"tilePosZ":)" +
                std::to_string((x >> 18) % 40) + R"(,"tileSize":3,"model":)" +
                std::to_string((x >> 3) % 5) + R"(,"upgradeAvailable":)" +
                std::to_string((x >> 9) % 2) + "}";
        if (json.size() + item.size() + 3 > targetSize) {
            break;
        }
        first = false;
        json += item;
    }
    json += "]}}";
    return json;
}

const std::vector<std::size_t> kSizes = {200, 4096, 48 * 1024};

const std::string& payload(std::size_t size) {
    static std::map<std::size_t, std::string> cache;
    auto& json = cache[size];
    if (json.empty()) {
        json = userMapJson(size);
    }
    return json;
}

testsupport::Bytes serverFrame(const std::string& json) {
    const testsupport::Bytes plain(json.begin(), json.end());
    const testsupport::Bytes body = testsupport::encodeBody(plain, true, true, kSeed);
    testsupport::FrameHeader header;
    header.compression = 1;
    header.scrambling = 1;
    header.sequence = 9;
    return testsupport::buildFrame(header, body);
}

void runReceivePath(benchmark::State& state, bool logLine) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const testsupport::Bytes frame = serverFrame(json);
    Encryption::setSeed(kSeed);
    SetReceivedMessageLogEnabled(logLine);
    const int sink = logLine ? engine::Log::addSink([](engine::LogLevel, std::string_view) {}) : -1;
    auto protocol = BaseProtocol::Create();
    std::size_t delivered = 0;
    const engine::Connection counting =
        protocol->SubscribeProtocolMessageReceived([&delivered](const KMessagePtr& m) {
            benchmark::DoNotOptimize(m.get());
            ++delivered;
        });
    for (auto _ : state) {
        protocol->ProcessMessage(frame);
    }
    protocol->CloseConnection();
    if (sink >= 0) {
        engine::Log::removeSink(sink);
    }
    SetReceivedMessageLogEnabled(false);
    if (static_cast<benchmark::IterationCount>(delivered) != state.iterations()) {
        state.SkipWithError("a frame was not delivered");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void ReceivePath(benchmark::State& state) {
    runReceivePath(state, false);
}
void ReceivePathWithLine(benchmark::State& state) {
    runReceivePath(state, true);
}

// The same work done directly on the libraries: the very same frame body unscrambled into one
// kept buffer, inflated by one kept decompressor of the client's library (libdeflate) into
// another kept buffer with the parser's padding, parsed where it lies by one parser, and the
// user map copied out by one pass over each object's members into plain structs.
class PlainReceiver {
  public:
    PlainReceiver() : inflater_(libdeflate_alloc_decompressor()) {}
    ~PlainReceiver() { libdeflate_free_decompressor(inflater_); }
    PlainReceiver(const PlainReceiver&) = delete;
    PlainReceiver& operator=(const PlainReceiver&) = delete;

    std::shared_ptr<const bench_support::PlainUserMap> receive(
        std::span<const std::uint8_t> frame) {
        const auto body = frame.subspan(10);
        unscrambled_.assign(body.begin(), body.end());
        Encryption::decrypt(std::span<std::uint8_t>(unscrambled_), kSeed);
        std::size_t length = 0;
        if (libdeflate_zlib_decompress(inflater_, unscrambled_.data(), unscrambled_.size(),
                                       out_.data(), out_.size() - simdjson::SIMDJSON_PADDING,
                                       &length) != LIBDEFLATE_SUCCESS) {
            return nullptr;
        }
        simdjson::dom::element root;
        simdjson::dom::object map;
        if (parser_.parse(reinterpret_cast<const char*>(out_.data()), length, false).get(root) !=
                simdjson::SUCCESS ||
            root["getUserMapResponse"].get_object().get(map) != simdjson::SUCCESS) {
            return nullptr;
        }
        return bench_support::plainUserMap(map);
    }

  private:
    libdeflate_decompressor* inflater_;
    std::vector<std::uint8_t> unscrambled_;
    std::vector<std::uint8_t> out_ = std::vector<std::uint8_t>(1u << 20);
    simdjson::dom::parser parser_;
};

void PlainReceive(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const testsupport::Bytes frame = serverFrame(json);
    PlainReceiver receiver;
    bool ok = true;
    for (auto _ : state) {
        const auto map = receiver.receive(frame);
        ok = ok && map != nullptr;
        benchmark::DoNotOptimize(map.get());
    }
    if (!ok) {
        state.SkipWithError("the plain receiver failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

// Both sides once on every payload: the message delivered must hold what the plain walk copied.
bool sameResults() {
    namespace um = protocol::messages::generic::getusermap;
    for (const std::size_t size : kSizes) {
        const testsupport::Bytes frame = serverFrame(payload(size));
        Encryption::setSeed(kSeed);
        auto protocol = BaseProtocol::Create();
        KMessagePtr delivered;
        const engine::Connection keeping = protocol->SubscribeProtocolMessageReceived(
            [&delivered](const KMessagePtr& m) { delivered = m; });
        protocol->ProcessMessage(frame);
        protocol->CloseConnection();
        const auto* message = dynamic_cast<const um::KGetUserMapResponse*>(delivered.get());
        PlainReceiver receiver;
        const auto plain = receiver.receive(frame);
        if (message == nullptr || plain == nullptr || !bench_support::same(*message, *plain)) {
            std::printf("receive path and plain receiver differ at %zu bytes\n", size);
            return false;
        }
    }
    std::printf("receive path and plain receiver agree at every size\n");
    return true;
}

// Apart, for the profile: the message's own reading from a document parsed once (the document
// stays in cache, unlike on the receive path, where it was just made from the inflated body).
void ReadFields(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    JsonDocument document;
    if (!document.parse(json)) {
        state.SkipWithError("payload is no JSON");
        return;
    }
    const JsonValue root = document.root();
    for (auto _ : state) {
        const JsonValue body = root.child("getUserMapResponse");
        const protocol::messages::generic::getusermap::KGetUserMapResponse message(body);
        benchmark::DoNotOptimize(&message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

// Counts delivered messages, notes when the handler had the last one, and wakes a waiter.
struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
    std::chrono::steady_clock::time_point lastDelivered;
    void add() {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex);
            ++count;
            lastDelivered = now;
        }
        changed.notify_all();
    }
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return count >= n; });
    }
    std::chrono::steady_clock::time_point deliveredAt() {
        std::lock_guard lock(mutex);
        return lastDelivered;
    }
};

// Reads or writes exactly n bytes; false when the socket fails or closes first.
bool readAll(int fd, std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(fd, data, n, 0);
        if (got <= 0) {
            return false;
        }
        data += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}
bool writeAll(int fd, const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::send(fd, data, n, MSG_NOSIGNAL);
        if (put <= 0) {
            return false;
        }
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// A raw TCP ping-pong over loopback: `request` bytes out, `answer` bytes back per trip, between
// this thread and a server thread of its own, both with Nagle off. The connection stays open, so
// its trips can alternate one by one with the client's and share the same spells of load.
class RawPingPong {
  public:
    RawPingPong(std::size_t request, std::size_t answer)
        : out_(request, 0xA5), in_(answer), listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        server_ = std::thread([this, request, answer] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::vector<std::uint8_t> in(request), out(answer, 0x5A);
            while (readAll(fd, in.data(), in.size()) && writeAll(fd, out.data(), out.size())) {
            }
            ::close(fd);
        });
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) {
            const int one = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
    }
    ~RawPingPong() {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);  // the server thread's read ends
        } else if (listener_ >= 0) {
            ::shutdown(listener_, SHUT_RDWR);  // an accept that never got its client ends
        }
        if (server_.joinable()) {
            server_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }
    RawPingPong(const RawPingPong&) = delete;
    RawPingPong& operator=(const RawPingPong&) = delete;

    // One trip in microseconds; negative when a socket failed.
    double trip() {
        if (fd_ < 0) {
            return -1.0;
        }
        const auto sent = std::chrono::steady_clock::now();
        if (!writeAll(fd_, out_.data(), out_.size()) || !readAll(fd_, in_.data(), in_.size())) {
            return -1.0;
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent)
            .count();
    }

  private:
    std::vector<std::uint8_t> out_, in_;
    int listener_;
    int fd_ = -1;
    std::thread server_;
};

double medianOf(const std::vector<double>& sorted) {
    return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
}

// The test server and a client with a session on it, each message counted as it is delivered.
struct Session {
    testsupport::TestGameServer server;
    Counter counter;
    std::optional<KGameCommServer> client;
    engine::Connection counting;
    std::size_t expected = 1;  // messages delivered so far, once each has arrived

    // False, with a line, when no session came about.
    bool open() {
        // No lines: the server does only what a real one would. Its codec keeps its deflate
        // streams and its last coded answer and decoded request, so a request it gets over and
        // over costs it little: the round trip times the client and the wire, as a server
        // elsewhere would.
        server.setFrameLog(nullptr);
        server.onRequest("getKorvelinDatabaseRequest",
                         R"({"getKorvelinDatabaseResponse":{"result":0,"buildings":[1,2,3,4,5]}})");
        server.start();
        client.emplace("127.0.0.1", server.port());
        counting = client->SubscribeMessageReceived([this](const KMessagePtr&) { counter.add(); });
        if (!client->ConnectToServer() || !counter.waitFor(1, std::chrono::seconds(3))) {
            std::printf("end to end: no session with the test server\n");
            return false;
        }
        return true;
    }
    ~Session() {
        if (client) {
            client->CloseConnection();
        }
    }
};

// Throughput: notifications pushed as fast as the server writes them.
void messagesPerSecond(int rounds) {
    Session session;
    if (!session.open()) {
        return;
    }
    constexpr std::size_t kMessages = 5000;
    const std::string& json = payload(200);
    std::vector<double> rates;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::thread pusher([&] {
            for (std::size_t i = 0; i < kMessages; ++i) {
                session.server.sendJson(json);
            }
        });
        session.expected += kMessages;
        const bool all = session.counter.waitFor(session.expected, std::chrono::seconds(30));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pusher.join();
        if (!all) {
            std::printf("end to end: messages missing\n");
            return;
        }
        rates.push_back(static_cast<double>(kMessages) / seconds);
    }
    std::sort(rates.begin(), rates.end());
    std::printf(
        "\nend to end over loopback (%zu-byte user maps): median %.0f messages/s to the handler "
        "(%d runs of %zu, from %.0f to %.0f)\n",
        json.size(), medianOf(rates), rounds, kMessages, rates.front(), rates.back());
}

// Keeps the calling thread, and every thread it starts meanwhile, on the one CPU it runs on;
// gives it back its CPUs at the end. Does nothing where the CPU cannot be told or set.
class OnOneCpu {
  public:
    OnOneCpu() {
        const int cpu = ::sched_getcpu();
        if (cpu < 0 || ::pthread_getaffinity_np(::pthread_self(), sizeof kept_, &kept_) != 0) {
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0) {
            cpu_ = cpu;
        }
    }
    ~OnOneCpu() {
        if (cpu_ >= 0) {
            ::pthread_setaffinity_np(::pthread_self(), sizeof kept_, &kept_);
        }
    }
    OnOneCpu(const OnOneCpu&) = delete;
    OnOneCpu& operator=(const OnOneCpu&) = delete;
    // The CPU, or -1 when the threads were left where they were.
    int cpu() const { return cpu_; }

  private:
    cpu_set_t kept_{};
    int cpu_ = -1;
};

// Round trip: one request, wait for its answer; then one trip of a raw TCP ping-pong of the
// same frame sizes over loopback; again, alternating trip by trip, so both sides meet the same
// load. A trip ends where the raw ping-pong's does: when the answer is in the hands of the code
// that reads it, here the client's message handler (on the receive thread). The time until a
// thread waiting for the answer runs again is printed apart: that hand-off is the waiter's, not
// the client's.
//
// The client's trip passes three threads (the caller that sends, the test server, the receive
// thread) where the raw one passes two. Where the scheduler lets them run, a process tends to
// keep one placement: the client's threads on one CPU or spread over three, the raw pair's
// likewise, each wake-up onto another CPU costing more than the client's own work. A run's ratio
// then swings with the placement the process happened on (between about 1.3 and 2.6 on a busy
// machine) and says little of the client. So the figure with the target is taken with every
// thread of both sides (the test server's, the client's, the raw pair's) on one CPU, where each
// trip pays the same kind of hand-off; the figure with the threads left to the scheduler is
// printed before it.
void roundTrip(int rounds, bool oneCpu) {
    std::optional<OnOneCpu> pinned;
    if (oneCpu) {
        pinned.emplace();  // before any thread of the session starts
        if (pinned->cpu() < 0) {
            std::printf("round trip on one CPU: the threads cannot be kept on one CPU here\n");
            return;
        }
    }
    Session session;
    if (!session.open()) {
        return;
    }
    KGameCommServer& client = *session.client;
    Counter& counter = session.counter;
    std::size_t& expected = session.expected;
    constexpr int kTrips = 500;
    using Micros = std::chrono::duration<double, std::micro>;
    // One request, waited for; its trip time to the handler and to the waiter, or nothing.
    auto clientTrip = [&]() -> std::optional<std::pair<double, double>> {
        const auto sent = std::chrono::steady_clock::now();
        client.SendMessageToServer(KGetKorvelinDatabaseRequest());
        ++expected;
        if (!counter.waitFor(expected, std::chrono::seconds(3))) {
            return std::nullopt;
        }
        const auto awake = std::chrono::steady_clock::now();
        return std::pair{Micros(counter.deliveredAt() - sent).count(),
                         Micros(awake - sent).count()};
    };
    // The first trip tells the frame sizes of the raw ping-pong.
    if (!clientTrip()) {
        std::printf("round trip: first answer missing\n");
        return;
    }
    const auto requests = session.server.requests("getKorvelinDatabaseRequest");
    const auto sentFrames = session.server.sent();
    if (requests.empty() || sentFrames.empty()) {
        std::printf("round trip: frame sizes unknown\n");
        return;
    }
    const std::size_t requestBytes = requests.back().raw.size();
    const std::size_t answerBytes = sentFrames.back().length;
    RawPingPong raw(requestBytes, answerBytes);
    std::vector<double> clientMedians, wokenMedians, rawMedians, ratios;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> trips, woken, rawTrips;
        for (int i = 0; i < kTrips; ++i) {
            const auto trip = clientTrip();
            if (!trip) {
                std::printf("round trip: answer %d missing\n", i);
                return;
            }
            trips.push_back(trip->first);
            woken.push_back(trip->second);
            const double rawTrip = raw.trip();
            if (rawTrip < 0) {
                std::printf("raw ping-pong failed\n");
                return;
            }
            rawTrips.push_back(rawTrip);
        }
        std::sort(trips.begin(), trips.end());
        std::sort(woken.begin(), woken.end());
        std::sort(rawTrips.begin(), rawTrips.end());
        clientMedians.push_back(medianOf(trips));
        wokenMedians.push_back(medianOf(woken));
        rawMedians.push_back(medianOf(rawTrips));
        ratios.push_back(clientMedians.back() / rawMedians.back());
    }
    // The runs' ratios in the order they ran, before they are sorted for the median.
    std::string inOrder;
    for (const double r : ratios) {
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", r);
        inOrder += text;
    }
    std::sort(clientMedians.begin(), clientMedians.end());
    std::sort(wokenMedians.begin(), wokenMedians.end());
    std::sort(rawMedians.begin(), rawMedians.end());
    std::sort(ratios.begin(), ratios.end());
    // Each run's trips alternate with its raw trips, so a run's ratio compares times taken under
    // the same load; the figure is the median of the runs' ratios.
    const double ratio = medianOf(ratios);
    char where[64];
    if (oneCpu) {
        std::snprintf(where, sizeof where, "every thread on CPU %d", pinned->cpu());
    } else {
        std::snprintf(where, sizeof where, "threads where the scheduler puts them");
    }
    std::printf(
        "round trip of a request/answer pair (%zu B out, %zu B back; %s): client to its handler "
        "%.1f us, raw TCP ping-pong %.1f us, ratio %.2f (median of the runs%s) %s\n"
        "  medians of %d runs of %d pairs each; client from %.1f to %.1f us, raw from %.1f to "
        "%.1f us\n"
        "  until the waiting thread runs again: %.1f us (from %.1f to %.1f), ratio %.2f\n"
        "  ratio run by run from %.2f to %.2f, %zu of %d runs at or under 2; in run order:%s\n",
        requestBytes, answerBytes, where, medianOf(clientMedians), medianOf(rawMedians), ratio,
        oneCpu ? "; target <= 2" : "; for reference", oneCpu ? (ratio <= 2.0 ? "ok" : "OVER") : "",
        rounds, kTrips, clientMedians.front(), clientMedians.back(), rawMedians.front(),
        rawMedians.back(), medianOf(wokenMedians), wokenMedians.front(), wokenMedians.back(),
        medianOf(wokenMedians) / medianOf(rawMedians), ratios.front(), ratios.back(),
        static_cast<std::size_t>(
            std::count_if(ratios.begin(), ratios.end(), [](double r) { return r <= 2.0; })),
        rounds, inOrder.c_str());
}

void endToEnd(int rounds) {
    messagesPerSecond(rounds);
    roundTrip(rounds, false);
    roundTrip(rounds, true);
}

}  // namespace

BENCHMARK(ReceivePath)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(PlainReceive)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ReceivePathWithLine)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ReadFields)->Arg(200)->Arg(4096)->Arg(48 * 1024);

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    // Options of this program, taken out before the library sees the rest:
    // --end_to_end_only skips the receive-path benchmarks (they stay as they are) and runs only
    // the end-to-end part; --end_to_end_runs=N sets its number of runs (by default the
    // benchmarks' repetitions, at least 5).
    bool endToEndOnly = false;
    int endToEndRuns = 0;
    {
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            constexpr std::string_view kRuns = "--end_to_end_runs=";
            if (arg == "--end_to_end_only") {
                endToEndOnly = true;
            } else if (arg.starts_with(kRuns)) {
                endToEndRuns = std::atoi(std::string(arg.substr(kRuns.size())).c_str());
                if (endToEndRuns <= 0) {
                    std::fprintf(stderr, "--end_to_end_runs needs a positive number\n");
                    return 1;
                }
            } else {
                argv[kept++] = argv[i];
            }
        }
        argc = kept;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!sameResults()) {
        std::printf("receive path and baseline disagree: no timings taken\n");
        return 1;
    }
    if (endToEndOnly) {
        endToEnd(endToEndRuns > 0 ? endToEndRuns : 5);
        benchmark::Shutdown();
        return 0;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %13s %13s %7s %-6s %13s %7s  %s\n", "payload", "receive path", "plain",
                "ratio", "<=1.15", "with line", "ratio", "runs and spread (path; plain)");
    bool allMet = true;
    int repetitions = 1;
    for (const std::size_t size : kSizes) {
        std::string arg = "/";
        arg += std::to_string(size);
        const auto path = reporter.times.find("ReceivePath" + arg);
        const auto baseline = reporter.times.find("PlainReceive" + arg);
        const auto line = reporter.times.find("ReceivePathWithLine" + arg);
        if (path == reporter.times.end() || baseline == reporter.times.end()) {
            continue;
        }
        const auto runs = reporter.runCounts.find(path->first);
        repetitions = std::max(repetitions, runs == reporter.runCounts.end() ? 1 : runs->second);
        const double ratio = path->second / baseline->second;
        allMet = allMet && ratio <= 1.15;
        const double lined = line == reporter.times.end() ? 0.0 : line->second;
        std::printf("%-8zu %13.1f %13.1f %7.3f %-6s %13.1f %7.3f  %s; %s\n", payload(size).size(),
                    path->second, baseline->second, ratio, ratio <= 1.15 ? "ok" : "OVER", lined,
                    lined / baseline->second, reporter.spreadOf(path->first).c_str(),
                    reporter.spreadOf(baseline->first).c_str());
    }
    std::printf("(CPU time per frame in the runs' time unit; %s)\n",
                allMet ? "all within target" : "some over target");
    endToEnd(endToEndRuns > 0 ? endToEndRuns : std::max(5, repetitions));
    benchmark::Shutdown();
    return 0;
}
