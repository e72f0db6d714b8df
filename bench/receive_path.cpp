// The receive path (reassembly, unscrambling, inflating, parsing, root-key dispatch and the
// message's own reading) beside plain zlib inflate + simdjson parse of the same bytes.
//
// Frames carry a user map of about 200 B, 4 KB and 48 KB, scrambled and compressed as the
// server sends them. The summary sets the receive path (received-message line off) beside its
// baseline with the ratio (target: at most 1.3), and reports apart the cost with the line on,
// written into a discarding sink (the password redaction included). Then, end to end over
// loopback against the test game server: messages per second from the server to the client's
// handler, and the round-trip time of a request/answer pair.
//
// On a busy machine run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving.
#include <benchmark/benchmark.h>

#include <simdjson.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// Inflate + parse of the very same compressed bytes, nothing else, done as well as plain zlib
// and simdjson allow: one z_stream reset per body, one output buffer with the parser's padding
// kept across bodies and parsed where it lies, one parser.
void InflateAndParse(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const testsupport::Bytes plain(json.begin(), json.end());
    const testsupport::Bytes deflated = testsupport::deflateBytes(plain);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        state.SkipWithError("inflateInit failed");
        return;
    }
    std::vector<Bytef> out(json.size() + simdjson::SIMDJSON_PADDING);
    simdjson::dom::parser parser;
    bool ok = true;
    for (auto _ : state) {
        inflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(deflated.data());
        zs.avail_in = static_cast<uInt>(deflated.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        ok = inflate(&zs, Z_FINISH) == Z_STREAM_END && ok;
        simdjson::dom::element root;
        const auto error =
            parser.parse(reinterpret_cast<const char*>(out.data()), zs.total_out, false).get(root);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(root);
    }
    inflateEnd(&zs);
    if (!ok) {
        state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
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

// Counts delivered messages and wakes a waiter.
struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
    void add() {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        changed.notify_all();
    }
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return count >= n; });
    }
};

void endToEnd() {
    testsupport::TestGameServer server;
    server.setFrameLog([](std::string_view) {});
    server.onRequest("getKorvelinDatabaseRequest",
                     R"({"getKorvelinDatabaseResponse":{"result":0,"buildings":[1,2,3,4,5]}})");
    server.start();
    Counter counter;
    KGameCommServer client("127.0.0.1", server.port());
    const engine::Connection counting =
        client.SubscribeMessageReceived([&counter](const KMessagePtr&) { counter.add(); });
    if (!client.ConnectToServer() || !counter.waitFor(1, std::chrono::seconds(3))) {
        std::printf("end to end: no session with the test server\n");
        return;
    }

    // Throughput: notifications pushed as fast as the server writes them.
    constexpr std::size_t kMessages = 5000;
    const std::string& json = payload(200);
    const std::size_t base = 1;
    const auto start = std::chrono::steady_clock::now();
    std::thread pusher([&] {
        for (std::size_t i = 0; i < kMessages; ++i) {
            server.sendJson(json);
        }
    });
    const bool all = counter.waitFor(base + kMessages, std::chrono::seconds(30));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pusher.join();
    std::printf(
        "\nend to end over loopback (%zu-byte user maps): %s%.0f messages/s to the handler\n",
        json.size(), all ? "" : "INCOMPLETE ", static_cast<double>(kMessages) / seconds);

    // Round trip: one request, wait for its answer, again.
    constexpr int kTrips = 500;
    std::vector<double> trips;
    std::size_t expected = base + kMessages;
    for (int i = 0; i < kTrips; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        client.SendMessageToServer(KGetKorvelinDatabaseRequest());
        ++expected;
        if (!counter.waitFor(expected, std::chrono::seconds(3))) {
            std::printf("round trip: answer %d missing\n", i);
            return;
        }
        trips.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent)
                .count());
    }
    std::sort(trips.begin(), trips.end());
    std::printf("round trip of a request/answer pair: median %.1f us, p90 %.1f us (%d pairs)\n",
                trips[trips.size() / 2], trips[trips.size() * 9 / 10], kTrips);
    client.CloseConnection();
}

}  // namespace

BENCHMARK(ReceivePath)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(InflateAndParse)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ReceivePathWithLine)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ReadFields)->Arg(200)->Arg(4096)->Arg(48 * 1024);

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %14s %14s %7s %s %16s %7s\n", "payload", "receive path", "inflate+parse",
                "ratio", "(target <= 1.3)", "with line", "ratio");
    bool allMet = true;
    for (const std::size_t size : kSizes) {
        std::string arg = "/";
        arg += std::to_string(size);
        const auto path = reporter.times.find("ReceivePath" + arg);
        const auto baseline = reporter.times.find("InflateAndParse" + arg);
        const auto line = reporter.times.find("ReceivePathWithLine" + arg);
        if (path == reporter.times.end() || baseline == reporter.times.end()) {
            continue;
        }
        const double ratio = path->second / baseline->second;
        allMet = allMet && ratio <= 1.3;
        const double lined = line == reporter.times.end() ? 0.0 : line->second;
        std::printf("%-8zu %14.1f %14.1f %7.3f %-15s %16.1f %7.3f\n", payload(size).size(),
                    path->second, baseline->second, ratio, ratio <= 1.3 ? "ok" : "OVER", lined,
                    lined / baseline->second);
    }
    std::printf("(CPU time per frame in the runs' time unit; %s)\n",
                allMet ? "all within target" : "some over target");
    endToEnd();
    benchmark::Shutdown();
    return 0;
}
