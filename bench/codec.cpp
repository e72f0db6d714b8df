// Outgoing and incoming JSON frame coding beside the same work done directly on the libraries,
// on the same bytes:
//
//   encode: GenericMessage (ASCII, deflate level 6, scramble, header) vs one kept z_stream
//           (deflateReset, level 6) into one kept buffer, scrambled there
//   decode: the receive path's FrameBodyDecoder (unscramble + inflate into kept buffers) vs
//           unscrambling into one kept buffer and inflating into another with one kept
//           decompressor of the same library (libdeflate)
//   inflate library: the same deflated bodies through a kept z_stream (inflateReset) and a kept
//           libdeflate decompressor, each into one kept buffer
//
// Payloads are game-like JSON of about 200 B, 4 KB and 48 KB. Before timing, each pair is run
// once and must give the same bytes. After the runs a summary gives each codec time beside its
// baseline and the ratio (target: at most 1.10), and zlib's inflate beside libdeflate's. On a
// busy machine run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// --benchmark_enable_random_interleaving=true (each pair then shares the same spells of load).
#include <benchmark/benchmark.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/summary_reporter.h"
#include "engine/log.h"
#include "net/messages/json_reader.h"
#include "net/wire/encryption.h"
#include "net/wire/frame_body_decoder.h"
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

// ---- the baselines: each library used directly, its state and buffers kept ----

class KeptDeflate {
  public:
    KeptDeflate() { deflateInit(&zs_, 6); }
    ~KeptDeflate() { deflateEnd(&zs_); }
    KeptDeflate(const KeptDeflate&) = delete;
    KeptDeflate& operator=(const KeptDeflate&) = delete;
    // Deflates and scrambles the text into the kept buffer; the body's bytes.
    std::span<const std::uint8_t> encode(std::string_view text) {
        deflateReset(&zs_);
        const std::size_t bound = deflateBound(&zs_, static_cast<uLong>(text.size()));
        if (out_.size() < bound) {
            out_.resize(bound);
        }
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        zs_.avail_in = static_cast<uInt>(text.size());
        zs_.next_out = out_.data();
        zs_.avail_out = static_cast<uInt>(out_.size());
        if (deflate(&zs_, Z_FINISH) != Z_STREAM_END) {
            return {};
        }
        const std::span<std::uint8_t> body(out_.data(), zs_.total_out);
        Encryption::encrypt(body, kSeed);
        return body;
    }

  private:
    z_stream zs_{};
    Bytes out_;
};

class KeptZlibInflate {
  public:
    KeptZlibInflate() { inflateInit(&zs_); }
    ~KeptZlibInflate() { inflateEnd(&zs_); }
    KeptZlibInflate(const KeptZlibInflate&) = delete;
    KeptZlibInflate& operator=(const KeptZlibInflate&) = delete;
    // Inflates into the kept buffer, whose size the caller makes large enough.
    std::span<const std::uint8_t> inflateAll(std::span<const std::uint8_t> deflated, Bytes& out) {
        inflateReset(&zs_);
        zs_.next_in = const_cast<Bytef*>(deflated.data());
        zs_.avail_in = static_cast<uInt>(deflated.size());
        zs_.next_out = out.data();
        zs_.avail_out = static_cast<uInt>(out.size());
        if (inflate(&zs_, Z_FINISH) != Z_STREAM_END) {
            return {};
        }
        return {out.data(), zs_.total_out};
    }

  private:
    z_stream zs_{};
};

class KeptLibdeflate {
  public:
    KeptLibdeflate() : d_(libdeflate_alloc_decompressor()) {}
    ~KeptLibdeflate() { libdeflate_free_decompressor(d_); }
    KeptLibdeflate(const KeptLibdeflate&) = delete;
    KeptLibdeflate& operator=(const KeptLibdeflate&) = delete;
    std::span<const std::uint8_t> inflateAll(std::span<const std::uint8_t> deflated, Bytes& out) {
        std::size_t produced = 0;
        if (libdeflate_zlib_decompress(d_, deflated.data(), deflated.size(), out.data(), out.size(),
                                       &produced) != LIBDEFLATE_SUCCESS) {
            return {};
        }
        return {out.data(), produced};
    }

  private:
    libdeflate_decompressor* d_;
};

// What the server sends for a payload: its frame's header and body (deflated, scrambled).
struct ServerBody {
    BaseProtocolMessageHeader header;
    Bytes body;
    Bytes deflated;  // the body before scrambling
};

ServerBody serverBody(const std::string& json) {
    Encryption::setSeed(kSeed);
    const Bytes frame = GenericMessage(true, true, json, 7).ToArray();
    MemoryStream reader(frame);
    reader.Seek(2);
    ServerBody out;
    out.header = BaseProtocolMessageHeader(reader);
    const auto rest = reader.ReadRest();
    out.body.assign(rest.begin(), rest.end());
    out.deflated = out.body;
    Encryption::decrypt(std::span<std::uint8_t>(out.deflated), kSeed);
    return out;
}

// Room for the whole payload, as a kept buffer has after the first frames.
Bytes roomFor(const std::string& json) {
    return Bytes(json.size() + 64);
}

bool same(std::span<const std::uint8_t> a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); });
}
bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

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

void KeptZlibDeflate(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    KeptDeflate deflater;
    for (auto _ : state) {
        const auto body = deflater.encode(json);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void DecodeFrame(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const ServerBody server = serverBody(json);
    FrameBodyDecoder decoder(JsonDocument::kPadding);
    for (auto _ : state) {
        const auto plain = decoder.Decode(server.header, server.body);
        benchmark::DoNotOptimize(plain.data());
        decoder.Trim();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

// Unscrambled into one kept buffer, inflated into another by the library the decoder uses.
void KeptDecode(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const ServerBody server = serverBody(json);
    KeptLibdeflate inflater;
    Bytes unscrambled;
    Bytes out = roomFor(json);
    for (auto _ : state) {
        unscrambled.assign(server.body.begin(), server.body.end());
        Encryption::decrypt(std::span<std::uint8_t>(unscrambled), kSeed);
        const auto plain = inflater.inflateAll(unscrambled, out);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void InflateZlib(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const ServerBody server = serverBody(json);
    KeptZlibInflate inflater;
    Bytes out = roomFor(json);
    for (auto _ : state) {
        const auto plain = inflater.inflateAll(server.deflated, out);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void InflateLibdeflate(benchmark::State& state) {
    const std::string& json = payload(static_cast<std::size_t>(state.range(0)));
    const ServerBody server = serverBody(json);
    KeptLibdeflate inflater;
    Bytes out = roomFor(json);
    for (auto _ : state) {
        const auto plain = inflater.inflateAll(server.deflated, out);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

// Every pair once on every payload; false (with a line) at the first difference.
bool sameResults() {
    for (const std::size_t size : kSizes) {
        const std::string& json = payload(size);
        Encryption::setSeed(kSeed);
        const Bytes frame = GenericMessage(true, true, json, 7).ToArray();
        KeptDeflate deflater;
        const auto body = deflater.encode(json);
        if (!same(std::span<const std::uint8_t>(frame).subspan(10), body)) {
            std::printf("encode differs at %zu bytes\n", size);
            return false;
        }
        const ServerBody server = serverBody(json);
        FrameBodyDecoder decoder(JsonDocument::kPadding);
        Bytes unscrambled = server.body;
        Encryption::decrypt(std::span<std::uint8_t>(unscrambled), kSeed);
        Bytes a = roomFor(json), b = roomFor(json), c = roomFor(json);
        KeptZlibInflate zlib;
        KeptLibdeflate libdeflate;
        if (!same(decoder.Decode(server.header, server.body), json) ||
            !same(libdeflate.inflateAll(unscrambled, a), json) ||
            !same(zlib.inflateAll(server.deflated, b), json) ||
            !same(libdeflate.inflateAll(server.deflated, c), json)) {
            std::printf("decode differs at %zu bytes\n", size);
            return false;
        }
    }
    std::printf("encode and decode agree with the baselines at every size\n");
    return true;
}

}  // namespace

BENCHMARK(EncodeFrame)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(KeptZlibDeflate)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(DecodeFrame)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(KeptDecode)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(InflateZlib)->Arg(200)->Arg(4096)->Arg(48 * 1024);
BENCHMARK(InflateLibdeflate)->Arg(200)->Arg(4096)->Arg(48 * 1024);

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!sameResults()) {
        std::printf("codec and baselines disagree: no timings taken\n");
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %-8s %12s %12s %7s %-8s %-20s %s\n", "payload", "step", "codec", "baseline",
                "ratio", "target", "codec runs", "baseline runs");
    bool allMet = true;
    for (const std::size_t size : kSizes) {
        std::string arg = "/";
        arg += std::to_string(size);
        const struct {
            const char* step;
            std::string codec;
            std::string baseline;
            double target;
        } pairs[] = {{"encode", "EncodeFrame" + arg, "KeptZlibDeflate" + arg, 1.10},
                     {"decode", "DecodeFrame" + arg, "KeptDecode" + arg, 1.10},
                     {"inflate", "InflateLibdeflate" + arg, "InflateZlib" + arg, 0.0}};
        for (const auto& pair : pairs) {
            const auto codec = reporter.times.find(pair.codec);
            const auto baseline = reporter.times.find(pair.baseline);
            if (codec == reporter.times.end() || baseline == reporter.times.end()) {
                continue;
            }
            const double ratio = codec->second / baseline->second;
            const bool met = pair.target == 0.0 || ratio <= pair.target;
            allMet = allMet && met;
            char target[16] = "-";
            if (pair.target > 0.0) {
                std::snprintf(target, sizeof target, "<=%.2f", pair.target);
            }
            std::printf("%-8zu %-8s %12.1f %12.1f %7.3f %-8s %-20s %s%s\n", payload(size).size(),
                        pair.step, codec->second, baseline->second, ratio, target,
                        reporter.spreadOf(pair.codec).c_str(),
                        reporter.spreadOf(pair.baseline).c_str(), met ? "" : "  OVER");
        }
    }
    std::printf(
        "(CPU time per frame in the runs' time unit; inflate: libdeflate beside zlib, a ratio "
        "below 1 is libdeflate's lead; %s)\n",
        allMet ? "all within target" : "some over target");
    benchmark::Shutdown();
    return 0;
}
