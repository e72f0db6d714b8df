// Decoding the two largest town answers: our message readers beside a plain simdjson DOM walk
// that copies the same fields into owned values (strings copied), in the same run.
//
//   UserMapReaders / UserMapPlainDom:   a user map of 150 buildings, about 40 KB
//   RankingReaders / RankingPlainDom:   a ranking of 50 users
//
// Both sides parse the text with a reused parser and build everything the message holds.
// After the runs a summary gives each reader time beside its baseline and the ratio
// (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/summary_reporter.h"
#include "net/messages/json_reader.h"
#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/user_map_response.h"

using namespace KorvelinGameComm;
namespace g = KorvelinGameComm::protocol::messages::generic;

namespace {

std::uint32_t next(std::uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// A 24-digit hex id as the server writes unique ids.
std::string objectId(std::uint32_t r, int i) {
    char buffer[25];
    std::snprintf(buffer, sizeof buffer, "%08x%08x%08x", 0x5f1c2e9au, r,
                  0x100000u + static_cast<unsigned>(i));
    return buffer;
}

// A grown town: every building with its tiles and model, about half of them with a production,
// an upgrade, a unit upgrade or training, or an attack range.
std::string userMapJson(int buildings) {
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
        const std::uint32_t r = next(x);
        const int kind = static_cast<int>(r % 8);
        json += i == 0 ? "{" : ",{";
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
                json += R"(,"production":{"resourceType":)" + std::to_string(kind) +
                        R"(,"value":)" + std::to_string((r >> 5) % 5000) +
                        R"(,"harvestable":1,"storageIsFull":0})";
                json += R"(,"attackerUpgrade":null)";
                break;
            case 0:
            case 5:
                json += R"(,"attackRange":{"from":2,"to":8.5})";
                break;
            case 6:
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
        if ((r >> 20) % 3 == 0) {
            json += R"(,"upgrade":{"timeLeft":3550.5,"timeTotal":7200})";
        }
        json += "}";
    }
    json += "]}}";
    return json;
}

std::string rankingJson(int users) {
    std::string json = R"({"getRankedUsersResponse":{"result":0,"errorMessage":"","from":0,"to":)" +
                       std::to_string(users) + R"(,"users":[)";
    static const char* const countries[] = {"DE", "FR", "IT", "ES", "PL", "TR", "BR", "US"};
    std::uint32_t x = 88172645u;
    for (int i = 0; i < users; ++i) {
        const std::uint32_t r = next(x);
        json += i == 0 ? "{" : ",{";
        json += R"("userID":)" + std::to_string(4294967296ULL + r) + R"(,"rank":)" +
                std::to_string(i + 1) + R"(,"nickName":"Player)" + std::to_string(r % 100000) +
                R"(","level":)" + std::to_string(r % 60 + 1) + R"(,"cupCount":)" +
                std::to_string(5000 - i * 37) + R"(,"countryId":")" + countries[r % 8] + "\"}";
    }
    json += "]}}";
    return json;
}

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
    JsonDocument document;
    for (auto _ : state) {
        document.parse(text);
        auto message = std::make_shared<const g::getusermap::KGetUserMapResponse>(
            document.root().child("getUserMapResponse"));
        benchmark::DoNotOptimize(message.get());
    }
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

// ---- the plain DOM walk: the same fields, owned, without the lenient rules ----

std::int64_t intAt(simdjson::dom::object object, std::string_view key) {
    std::int64_t value = 0;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) {
        double d = 0;
        if (object.at_key(key).get(d) == simdjson::SUCCESS) {
            value = static_cast<std::int64_t>(d);
        }
    }
    return value;
}
double doubleAt(simdjson::dom::object object, std::string_view key) {
    double value = 0;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) {
        return 0;
    }
    return value;
}
std::optional<std::string> stringAt(simdjson::dom::object object, std::string_view key) {
    std::string_view value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return std::string(value);
}

struct PlainProduction {
    std::int32_t resourceType;
    std::uint64_t value;
    bool harvestable, storageIsFull;
};
struct PlainTimer {
    std::int32_t id = 0, type = 0;
    std::optional<std::string> uniqueId;
    double timeLeft = 0, timeTotal = 0;
};
struct PlainRange {
    float from, to;
};
struct PlainBuilding {
    std::int32_t id;
    std::optional<std::string> uniqueId, name;
    std::int32_t lvl, tilePosX, tilePosZ, tileSize, model;
    bool upgradeAvailable;
    std::shared_ptr<const PlainProduction> production;
    std::shared_ptr<const PlainTimer> upgrade, attackerUpgrade, armyTraining;
    std::shared_ptr<const PlainRange> attackRange;
};
struct PlainAmount {
    std::int32_t current, max;
};
struct PlainUserMap {
    std::int32_t result;
    std::string errorMessage;
    std::int32_t version, startXP, currentLvl, currentXP, maxXP, gem, victoryCup, attackCost;
    std::shared_ptr<const PlainAmount> amounts[4];
    std::vector<PlainBuilding> buildings;
};

std::shared_ptr<const PlainTimer> plainTimer(simdjson::dom::object building, std::string_view key) {
    simdjson::dom::object object;
    if (building.at_key(key).get(object) != simdjson::SUCCESS) {
        return nullptr;
    }
    auto timer = std::make_shared<PlainTimer>();
    timer->id = static_cast<std::int32_t>(intAt(object, "id"));
    timer->uniqueId = stringAt(object, "uniqueId");
    timer->type = static_cast<std::int32_t>(intAt(object, "type"));
    timer->timeLeft = doubleAt(object, "timeLeft");
    timer->timeTotal = doubleAt(object, "timeTotal");
    return timer;
}

void UserMapPlainDom(benchmark::State& state) {
    const std::string& text = userMapText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(text);
        simdjson::dom::object m = root["getUserMapResponse"].get_object();
        auto map = std::make_shared<PlainUserMap>();
        map->result = static_cast<std::int32_t>(intAt(m, "result"));
        map->errorMessage = stringAt(m, "errorMessage").value_or(std::string());
        map->version = static_cast<std::int32_t>(intAt(m, "version"));
        map->startXP = static_cast<std::int32_t>(intAt(m, "startXP"));
        map->currentLvl = static_cast<std::int32_t>(intAt(m, "currentLvl"));
        map->currentXP = static_cast<std::int32_t>(intAt(m, "currentXP"));
        map->maxXP = static_cast<std::int32_t>(intAt(m, "maxXP"));
        map->gem = static_cast<std::int32_t>(intAt(m, "gem"));
        map->victoryCup = static_cast<std::int32_t>(intAt(m, "victoryCup"));
        map->attackCost = static_cast<std::int32_t>(intAt(m, "attackCost"));
        simdjson::dom::array resources;
        if (m["resources"].get(resources) == simdjson::SUCCESS) {
            for (simdjson::dom::object entry : resources) {
                const auto type = intAt(entry, "resourceType");
                if (type >= 1 && type <= 4) {
                    map->amounts[type - 1] = std::make_shared<const PlainAmount>(
                        PlainAmount{static_cast<std::int32_t>(intAt(entry, "currentValue")),
                                    static_cast<std::int32_t>(intAt(entry, "maxValue"))});
                }
            }
        }
        simdjson::dom::array buildings;
        if (m["buildings"].get(buildings) == simdjson::SUCCESS) {
            for (simdjson::dom::object b : buildings) {
                PlainBuilding building;
                building.id = static_cast<std::int32_t>(intAt(b, "id"));
                building.uniqueId = stringAt(b, "uniqueID");
                building.name = stringAt(b, "name");
                building.lvl = static_cast<std::int32_t>(intAt(b, "lvl"));
                building.tilePosX = static_cast<std::int32_t>(intAt(b, "tilePosX"));
                building.tilePosZ = static_cast<std::int32_t>(intAt(b, "tilePosZ"));
                building.tileSize = static_cast<std::int32_t>(intAt(b, "tileSize"));
                building.model = static_cast<std::int32_t>(intAt(b, "model"));
                building.upgradeAvailable = intAt(b, "upgradeAvailable") != 0;
                simdjson::dom::object production;
                if (b["production"].get(production) == simdjson::SUCCESS) {
                    building.production = std::make_shared<const PlainProduction>(PlainProduction{
                        static_cast<std::int32_t>(intAt(production, "resourceType")),
                        static_cast<std::uint64_t>(intAt(production, "value")),
                        intAt(production, "harvestable") != 0,
                        intAt(production, "storageIsFull") != 0});
                }
                building.upgrade = plainTimer(b, "upgrade");
                building.attackerUpgrade = plainTimer(b, "attackerUpgrade");
                building.armyTraining = plainTimer(b, "armyTraining");
                simdjson::dom::object range;
                if (b["attackRange"].get(range) == simdjson::SUCCESS) {
                    building.attackRange = std::make_shared<const PlainRange>(
                        PlainRange{static_cast<float>(intAt(range, "from")),
                                   static_cast<float>(doubleAt(range, "to"))});
                }
                map->buildings.push_back(std::move(building));
            }
        }
        benchmark::DoNotOptimize(map.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

struct PlainUser {
    std::int64_t userId;
    std::int32_t rank;
    std::optional<std::string> nickName;
    std::int32_t level, cupCount;
    std::optional<std::string> countryId;
};
struct PlainRanking {
    std::int32_t result;
    std::string errorMessage;
    std::int32_t from, to;
    std::vector<PlainUser> users;
};

void RankingPlainDom(benchmark::State& state) {
    const std::string& text = rankingText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root = parser.parse(text);
        simdjson::dom::object m = root["getRankedUsersResponse"].get_object();
        auto ranking = std::make_shared<PlainRanking>();
        ranking->result = static_cast<std::int32_t>(intAt(m, "result"));
        ranking->errorMessage = stringAt(m, "errorMessage").value_or(std::string());
        ranking->from = static_cast<std::int32_t>(intAt(m, "from"));
        ranking->to = static_cast<std::int32_t>(intAt(m, "to"));
        simdjson::dom::array users;
        if (m["users"].get(users) == simdjson::SUCCESS) {
            for (simdjson::dom::object u : users) {
                ranking->users.push_back(PlainUser{
                    intAt(u, "userID"), static_cast<std::int32_t>(intAt(u, "rank")),
                    stringAt(u, "nickName"), static_cast<std::int32_t>(intAt(u, "level")),
                    static_cast<std::int32_t>(intAt(u, "cupCount")), stringAt(u, "countryId")});
            }
        }
        benchmark::DoNotOptimize(ranking.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(UserMapReaders);
BENCHMARK(UserMapPlainDom);
BENCHMARK(RankingReaders);
BENCHMARK(RankingPlainDom);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench_support::SummaryReporter reporter(bench_support::SummaryReporter::Clock::Real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-9s %8s %14s %14s %7s %s\n", "message", "bytes", "readers", "plain DOM",
                "ratio", "(target <= 1.5)");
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
        if (readers == reporter.times.end() || baseline == reporter.times.end()) {
            allMet = false;
            std::printf("%-9s %8zu %14s %14s %7s %s\n", pair.name, pair.bytes, "-", "-", "-",
                        "not run");
            continue;
        }
        const double ratio = readers->second / baseline->second;
        allMet = allMet && ratio <= 1.5;
        std::printf("%-9s %8zu %14.1f %14.1f %7.3f %s\n", pair.name, pair.bytes, readers->second,
                    baseline->second, ratio, ratio <= 1.5 ? "ok" : "OVER");
    }
    std::printf("(times per message in the runs' time unit; %s)\n",
                allMet ? "all within target" : "some over target or not run");
    benchmark::Shutdown();
    return 0;
}
