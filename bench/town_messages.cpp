// Decoding the two largest town answers: our message readers beside a plain simdjson DOM walk,
// one pass over each object's members copying the same fields into owned values (strings
// copied), in the same run; both are checked to give the same fields before timing.
//
//   UserMapReaders / UserMapPlainDom:   a user map of 150 buildings, about 40 KB
//   RankingReaders / RankingPlainDom:   a ranking of 50 users
//
// Both sides parse the text with a reused parser and build everything the message holds.
// After the runs a summary gives each reader's CPU time beside its baseline and the ratio
// (target: at most 1.5), with the number of runs and their spread.
// On a busy machine run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// --benchmark_enable_random_interleaving=true (each pair then shares the same spells of load).
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/plain_walk.h"
#include "bench/support/summary_reporter.h"
#include "net/messages/json_reader.h"
#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/user_map_response.h"

using namespace KorvelinGameComm;
namespace g = KorvelinGameComm::protocol::messages::generic;

namespace {

// A xorshift step that changes the caller's state in place and returns it. From x = 1 it goes to
// 8193, stays there in the second step, and ends at 270369. The state must not be 0, since 0 maps
// to itself for ever; the callers start from fixed non-zero seeds, so each run decodes exactly the
// same text.
std::uint32_t next(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// A 24-digit hex id as the server writes unique ids.
std::string objectId(std::uint32_t r, int i) {
    // Three groups of eight hex digits and the terminating zero make 25 bytes.
    char buffer[25];
    // The last group depends only on i (0 gives 00100000, 10 gives 0010000a), so ids of different
    // buildings differ even if r repeats. Ids within one building are told apart by the middle
    // group, for which the callers mix r with a constant.
    std::snprintf(buffer, sizeof buffer, "%08x%08x%08x", 0x5f1c2e9au, r,
                  0x100000u + static_cast<unsigned>(i));
    return buffer;
}

// A grown town: every building with its tiles and model, about half of them with a production,
// an upgrade, a unit upgrade or training, or an attack range.
std::string userMapJson(int buildings) {
    // Written by hand as raw strings, so commas and braces must balance: this opens the root
    // object, the message and the buildings array, and the last append closes all three. The four
    // resource types fill the four amount slots of the plain walk.
    std::string json =
        R"({"getUserMapResponse":{"result":0,"errorMessage":"","version":41,"startXP":15200,)"
        R"("currentLvl":23,"currentXP":16030,"maxXP":18000,"gem":1245,"victoryCup":1318,)"
        R"("attackCost":950,"resources":[{"resourceType":1,"currentValue":152000,"maxValue":400000},)"
        R"({"resourceType":2,"currentValue":93100,"maxValue":400000},)"
        R"({"resourceType":3,"currentValue":48800,"maxValue":200000},)"
        R"({"resourceType":4,"currentValue":12000,"maxValue":90000}],"buildings":[)";
    static const char* const names[] = {"Town Hall",  "Gold Mine",   "Sawmill",  "Stone Quarry",
                                        "Iron Forge", "Watch Tower", "Barracks", "Wall"};
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < buildings; ++i) {
        // One random number per building supplies its varied fields from different bits. For r =
        // 270369 the kind is 1 (a Gold Mine with id 2), lvl and model are 10, the tile is 16, -16,
        // upgradeAvailable is 0 and the production value is 3449; r >> 20 is 0, so it also gets an
        // upgrade.
        const std::uint32_t r = next(x);
        const int kind = static_cast<int>(r % 8);
        json += i == 0 ? "{" : ",{";
        // The minus sign is part of the literal before tilePosZ, so the values run from 0 down to
        // -39 and cover negative numbers. A remainder of 0 is written as -0, which is valid JSON
        // and reads as 0.
        json += R"("id":)" + std::to_string(kind + 1) + R"(,"uniqueID":")" + objectId(r, i) +
                R"(","name":")" + names[kind] + R"(","lvl":)" + std::to_string(r % 12 + 1) +
                R"(,"tilePosX":)" + std::to_string((r >> 8) % 40) + R"(,"tilePosZ":-)" +
                std::to_string((r >> 14) % 40) + R"(,"tileSize":)" +
                std::to_string(kind == 7 ? 1 : 3) + R"(,"model":)" + std::to_string(r % 12 + 1) +
                R"(,"upgradeAvailable":)" + std::to_string((r >> 3) & 1);
        switch (kind) {
            case 1:
            case 2:
            case 3:
            case 4:
                // kind doubles as the resourceType, so kinds 1 to 4 produce types 1 to 4.
                json += R"(,"production":{"resourceType":)" + std::to_string(kind) +
                        R"(,"value":)" + std::to_string((r >> 5) % 5000) +
                        R"(,"harvestable":1,"storageIsFull":0})";
                // An explicit null, so that the check before timing also covers a member that is
                // present but holds no record.
                json += R"(,"attackerUpgrade":null)";
                break;
            case 0:
            case 5:
                // Mixes an integer and a fraction, so both forms of number are read into the float
                // fields.
                json += R"(,"attackRange":{"from":2,"to":8.5})";
                break;
            case 6:
                // The .5 is glued to the printed integer (120 becomes 120.5), which makes timeLeft
                // a fraction while timeTotal stays an integer. This kind is the one that carries
                // both timers.
                json += R"(,"armyTraining":{"id":101,"uniqueId":")" + objectId(r ^ 0x5bd1e995u, i) +
                        R"(","type":1,"timeLeft":)" + std::to_string((r >> 7) % 300) +
                        R"(.5,"timeTotal":300})";
                json += R"(,"attackerUpgrade":{"id":102,"uniqueId":")" +
                        objectId(r ^ 0x1b873593u, i) + R"(","type":2,"timeLeft":)" +
                        std::to_string((r >> 9) % 900) + R"(,"timeTotal":900})";
                break;
            default:
                break;
        }
        // Uses bits above those that choose the kind, so about a third of the buildings get an
        // upgrade whatever their kind, walls included.
        if ((r >> 20) % 3 == 0) {
            json += R"(,"upgrade":{"timeLeft":3550.5,"timeTotal":7200})";
        }
        json += "}";
    }
    json += "]}}";
    return json;
}

// Ranks count up from 1 while cups fall by 37 a place, so for 50 users cupCount runs from 5000
// down to 3187. It would turn negative from the 137th user on.
std::string rankingJson(int users) {
    std::string json = R"({"getRankedUsersResponse":{"result":0,"errorMessage":"","from":0,"to":)" +
                       std::to_string(users) + R"(,"users":[)";
    static const char* const countries[] = {"DE", "FR", "IT", "ES", "PL", "TR", "BR", "US"};
    std::uint32_t x = 88172645u;
    for (int i = 0; i < users; ++i) {
        const std::uint32_t r = next(x);
        json += i == 0 ? "{" : ",{";
        // 4294967296 is 2 to the 32nd, so each userID needs more than 32 bits and a reader that
        // cut it short would fail the comparison.
        json += R"("userID":)" + std::to_string(4294967296ULL + r) + R"(,"rank":)" +
                std::to_string(i + 1) + R"(,"nickName":"Player)" + std::to_string(r % 100000) +
                R"(","level":)" + std::to_string(r % 60 + 1) + R"(,"cupCount":)" +
                std::to_string(5000 - i * 37) + R"(,"countryId":")" + countries[r % 8] + "\"}";
    }
    json += "]}}";
    return json;
}

// Built on the first call and kept for the rest of the program. sameResults() makes that call
// before any benchmark runs, and both sides then decode the very same string.
const std::string& userMapText() {
    static const std::string text = userMapJson(150);
    return text;
}
const std::string& rankingText() {
    static const std::string text = rankingJson(50);
    return text;
}

// ---- our readers ----

void UserMapReaders(benchmark::State& state) {
    const std::string& text = userMapText();
    // Lives outside the loop, so memory it keeps between parses is not paid for again in each
    // iteration.
    JsonDocument document;
    for (auto _ : state) {
        document.parse(text);
        // The message is built and also destroyed inside the loop, so the time covers freeing its
        // strings and lists as well. The plain walk is timed in the same way.
        auto message = std::make_shared<const g::getusermap::KGetUserMapResponse>(
            document.root().child("getUserMapResponse"));
        // Makes the pointer count as used, so the compiler cannot drop the decoding as work
        // without effect.
        benchmark::DoNotOptimize(message.get());
    }
    // Gives the report a bytes-per-second figure: iterations times the length of one text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void RankingReaders(benchmark::State& state) {
    const std::string& text = rankingText();
    JsonDocument document;
    for (auto _ : state) {
        document.parse(text);
        auto message = std::make_shared<const g::getusermap::KGetRankedUsersResponse>(
            document.root().child("getRankedUsersResponse"));
        benchmark::DoNotOptimize(message.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// ---- the plain DOM walk: one pass over each object's members, the same fields, owned ----

void UserMapPlainDom(benchmark::State& state) {
    // Mirrors UserMapReaders step by step: parser outside the loop, then parse, build, and destroy
    // inside it. A change to one loop has to be made in the other, or the ratio no longer compares
    // like with like.
    const std::string& text = userMapText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(text);
        // A failed parse or a missing root key throws a simdjson_error when the result is
        // converted, so no time is reported for a message that was not decoded.
        auto map = bench_support::plainUserMap(root["getUserMapResponse"].get_object());
        benchmark::DoNotOptimize(map.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void RankingPlainDom(benchmark::State& state) {
    const std::string& text = rankingText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(text);
        auto ranking = bench_support::plainRanking(root["getRankedUsersResponse"].get_object());
        benchmark::DoNotOptimize(ranking.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Both sides once on each message; false (with a line) when they differ.
bool sameResults() {
    JsonDocument document;
    simdjson::dom::parser parser;
    document.parse(userMapText());
    const g::getusermap::KGetUserMapResponse map(document.root().child("getUserMapResponse"));
    simdjson::dom::element root = parser.parse(userMapText());
    // The temporary shared_ptr lives until the whole condition has been evaluated, so the struct
    // it owns stays valid while same() reads it.
    if (!bench_support::same(
            map, *bench_support::plainUserMap(root["getUserMapResponse"].get_object()))) {
        std::printf("user map: the readers and the plain walk differ\n");
        return false;
    }
    document.parse(rankingText());
    const g::getusermap::KGetRankedUsersResponse ranking(
        document.root().child("getRankedUsersResponse"));
    // Parsing again invalidates the elements of the first document. The user map comparison is
    // finished by then, so both parser and root can be reused.
    root = parser.parse(rankingText());
    if (!bench_support::same(
            ranking, *bench_support::plainRanking(root["getRankedUsersResponse"].get_object()))) {
        std::printf("ranking: the readers and the plain walk differ\n");
        return false;
    }
    std::printf("readers and plain walk agree on both messages\n");
    return true;
}

}  // namespace

// Each benchmark is registered under its function name. The table in main looks the times up by
// these names as text, so a renamed function has to be renamed there as well.
BENCHMARK(UserMapReaders);
BENCHMARK(UserMapPlainDom);
BENCHMARK(RankingReaders);
BENCHMARK(RankingPlainDom);

int main(int argc, char** argv) {
    // Takes the benchmark flags it knows out of argv; whatever remains is reported as an error by
    // the next call.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Exits with 1 before anything is timed when the two sides disagree.
    if (!sameResults()) {
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-9s %8s %14s %14s %7s %s\n", "message", "bytes", "readers", "one-pass walk",
                "ratio", "(target <= 1.5)  runs and spread");
    // Ties each reader to its baseline and carries the text size for the bytes column. The names
    // must match the registered ones exactly.
    const struct {
        const char* name;
        std::size_t bytes;
        const char* readers;
        const char* baseline;
    } pairs[] = {{"user map", userMapText().size(), "UserMapReaders", "UserMapPlainDom"},
                 {"ranking", rankingText().size(), "RankingReaders", "RankingPlainDom"}};
    bool allMet = true;
    for (const auto& pair : pairs) {
        const auto readers = reporter.times.find(pair.readers);
        const auto baseline = reporter.times.find(pair.baseline);
        // Happens when a --benchmark_filter leaves out one side. The row is then printed with
        // dashes, and the closing line cannot claim that all targets were met.
        if (readers == reporter.times.end() || baseline == reporter.times.end()) {
            allMet = false;
            std::printf("%-9s %8zu %14s %14s %7s %s\n", pair.name, pair.bytes, "-", "-", "-",
                        "not run");
            continue;
        }
        // For example, 30.0 against 20.0 gives 1.500, which still counts as ok because the limit
        // itself is allowed.
        const double ratio = readers->second / baseline->second;
        allMet = allMet && ratio <= 1.5;
        std::printf("%-9s %8zu %14.1f %14.1f %7.3f %-4s  readers %s, walk %s\n", pair.name,
                    pair.bytes, readers->second, baseline->second, ratio,
                    ratio <= 1.5 ? "ok" : "OVER", reporter.spreadOf(pair.readers).c_str(),
                    reporter.spreadOf(pair.baseline).c_str());
    }
    std::printf("(CPU time per message in the runs' time unit; %s)\n",
                allMet ? "all within target" : "some over target or not run");
    benchmark::Shutdown();
    // A ratio over the target shows only in the printed text; the exit code is still 0.
    return 0;
}
