// Outgoing and incoming JSON frame coding beside plain zlib on the same bytes.
//
//   encode: GenericMessage (ASCII, deflate level 6, scramble, header) vs compress2 level 6
//   decode: DecodeFrameBody (unscramble + inflate) of the frame body vs uncompress
//
// Payloads are game-like JSON of about 200 B, 4 KB and 48 KB. After the runs a summary gives
// each codec time beside its zlib baseline and the ratio (target: at most 1.15). On a busy
// machine run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/summary_reporter.h"
#include "engine/log.h"
#include "net/wire/encryption.h"
#include "net/wire/message_base.h"
#include "net/wire/protocol_message_header.h"

using namespace KorvelinGameComm;

namespace {

// A base as the server describes it: buildings with ids, levels, tiles and timers.
std::string gameJson(std::size_t targetSize) {
    std::string json = "{\"getUserMapResponse\":{\"result\":0,\"userId\":\"5f1c2e9a7b\",";
    json +=
        "\"resources\":[{\"type\":1,\"value\":12840,\"max\":50000},"
        "{\"type\":2,\"value\":9012,\"max\":50000}],\"buildings\":[";
    std::uint32_t x = 2463534242u;
    bool first = true;
    while (json.size() + 60 < targetSize) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::string item = first ? "" : ",";
        first = false;
        item += "{\"uid\":\"b" + std::to_string(x % 900000 + 100000) +
                "\",\"id\":" + std::to_string(x % 31) +
                ",\"lvl\":" + std::to_string((x >> 8) % 12 + 1) +
                ",\"x\":" + std::to_string((x >> 12) % 40) +
                ",\"z\":" + std::to_string((x >> 18) % 40) +
                ",\"start\":" + std::to_string(1766800000u + (x >> 4) % 100000) +
                ",\"end\":" + std::to_string(1766900000u + (x >> 6) % 100000) + "}";
        if (json.size() + item.size() + 16 > targetSize) {
            break;
        }
        json += item;
    }
    json += "],\"note\":\"";
    // Pad with a text field to the exact size.
    while (json.size() + 3 < targetSize) {
        json += static_cast<char>('a' + json.size() % 26);
    }
    json += "\"}}";
    return json;
}

const std::vector<std::size_t> kSizes = {200, 4096, 48 * 1024};

const std::string& payload(std::size_t size) {
    static std::map<std::size_t, std::string> cache;
    auto& json = cache[size];
    if (json.empty()) {
        json = gameJson(size);
    }
    return json;
}

constexpr std::uint32_t kSeed = 0xFC891918u;

void EncodeFrame(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    Encryption::setSeed(kSeed);
    for (auto _ : state) {
        GenericMessage frame(true, true, json, 7);
        Bytes bytes = frame.ToArray();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void ZlibCompress2(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        uLongf length = compressBound(json.size());
        std::vector<Bytef> out(length);
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(json.data()), json.size(), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void DecodeFrame(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    Encryption::setSeed(kSeed);
    const Bytes frame = GenericMessage(true, true, json, 7).ToArray();
    MemoryStream reader(frame);
    reader.Seek(2);
    const BaseProtocolMessageHeader header(reader);
    const auto body = reader.ReadRest();
    for (auto _ : state) {
        MemoryStream decoded = DecodeFrameBody(header, MemoryStream(body));
        benchmark::DoNotOptimize(decoded.View().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void ZlibUncompress(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    uLongf length = compressBound(json.size());
    std::vector<Bytef> deflated(length);
    compress2(deflated.data(), &length, reinterpret_cast<const Bytef*>(json.data()), json.size(),
              6);
    deflated.resize(length);
    for (auto _ : state) {
        uLongf outLength = json.size();
        std::vector<Bytef> out(outLength);
        uncompress(out.data(), &outLength, deflated.data(), deflated.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

}  // namespace

BENCHMARK(EncodeFrame)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ZlibCompress2)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(DecodeFrame)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(ZlibUncompress)->Arg(200)->Arg(4096)->Arg(48 * 1024);

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %-7s %14s %14s %7s %s\n", "payload", "step", "codec", "zlib", "ratio",
                "(target <= 1.15)");
    bool allMet = true;
    for (const std::size_t size : kSizes) {
        std::string arg = "/";
        arg += std::to_string(size);
        const struct {
            const char* step;
            std::string codec;
            std::string baseline;
        } pairs[] = {{"encode", "EncodeFrame" + arg, "ZlibCompress2" + arg},
                     {"decode", "DecodeFrame" + arg, "ZlibUncompress" + arg}};
        for (const auto& pair : pairs) {
            const auto codec = reporter.times.find(pair.codec);
            const auto baseline = reporter.times.find(pair.baseline);
            if (codec == reporter.times.end() || baseline == reporter.times.end()) {
                continue;
            }
            const double ratio = codec->second / baseline->second;
            allMet = allMet && ratio <= 1.15;
            std::printf("%-8zu %-7s %14.1f %14.1f %7.3f %s\n", payload(size).size(), pair.step,
                        codec->second, baseline->second, ratio, ratio <= 1.15 ? "ok" : "OVER");
        }
    }
    std::printf("(CPU time per frame in the runs' time unit; %s)\n",
                allMet ? "all within target" : "some over target");
    benchmark::Shutdown();
    return 0;
}
