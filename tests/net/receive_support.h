/*
 * Gives protocol tests a stage without a network. ProtocolRig builds a protocol on a FakeTransport
 * and subscribes a Collector to the messages it delivers. The free functions turn JSON or raw
 * bodies into frames, which a test passes either to the rig's Feed, straight into the protocol, or
 * to the transport's Feed, which raises the receive signal instead. Sent frames and delivered
 * messages end up in two separate lists, each guarded by its own mutex, so the test thread can
 * wait for work done on other threads.
 */
#pragma once
// Helpers of the receive-path and session tests: a transport that records what is sent and
// lets the test feed chunks, frames built with the test server's own codec, and a collector of
// delivered messages.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/signal.h"
#include "net/kmessage.h"
#include "net/messages/kresponse_message.h"
#include "net/protocol/base_protocol.h"
#include "net/transport/iasync_client.h"
#include "tests/support/frame_codec.h"

namespace receivetest {

using KorvelinGameComm::Bytes;

class FakeTransport : public KorvelinGameComm::IAsyncClient {
  public:
    engine::Connection SubscribeConnected(KorvelinGameComm::ClientConnectedHandler h) override {
        return connected_.subscribe(std::move(h));
    }
    engine::Connection SubscribeMessageReceived(
        KorvelinGameComm::ClientMessageReceivedHandler h) override {
        return received_.subscribe(std::move(h));
    }
    engine::Connection SubscribeMessageSent(
        KorvelinGameComm::ClientMessageSubmittedHandler h) override {
        return sent_.subscribe(std::move(h));
    }
    engine::Connection SubscribeConnectionClosed(
        KorvelinGameComm::ClientConnectionClosedHandler h) override {
        return closed_.subscribe(std::move(h));
    }

    // Both arguments are ignored: there is nothing to connect to, so the connected signal is
    // raised within the call itself.
    void StartClient(const std::string&, std::int32_t) override { connected_.raise(); }
    // Records the frame before signalling, so a sent handler or onSend already finds it in
    // Frames(). The bytes are copied because the span only views the caller's buffer.
    void Send(std::span<const std::uint8_t> msg, bool) override {
        {
            // The lock ends with this block, before any handler runs. The mutex is not recursive,
            // so a callback that called Frames() while it was held would deadlock.
            std::lock_guard lock(mutex_);
            frames_.emplace_back(msg.begin(), msg.end());
        }
        changed_.notify_all();
        sent_.raise();
        if (onSend) {
            onSend(Bytes(msg.begin(), msg.end()));
        }
    }
    void Dispose() override { closed_.raise(1); }

    // Hands a chunk to the protocol as the receive thread would.
    void Feed(std::span<const std::uint8_t> chunk) {
        // The stream lives only for this call and is passed by reference, so a handler must not
        // keep it.
        KorvelinGameComm::MemoryStream stream(chunk);
        received_.raise(stream);
    }

    // Runs after each send on the sending thread (set before the protocol starts sending).
    std::function<void(const Bytes&)> onSend;

    std::vector<Bytes> Frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Waits until at least count frames were sent; false at the time-out.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
        // frames_ is never cleared, so count is a total since construction, and frames sent before
        // the call count too.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
    }

  private:
    engine::Signal<> connected_;
    engine::Signal<KorvelinGameComm::MemoryStream&> received_;
    engine::Signal<> sent_;
    engine::Signal<std::int32_t> closed_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> frames_;
};

inline Bytes toBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

struct FrameSpec {
    bool compress = true;
    bool scramble = true;
    std::uint16_t sequence = 1;
    std::uint16_t acked = 0;
    std::uint16_t type = 0;
};

// A frame as the server sends it, coded with the test server's codec.
inline Bytes frame(std::span<const std::uint8_t> plainBody, const FrameSpec& spec,
                   std::uint32_t seed) {
    // One spec drives both the body coding and the header flags below, so the two agree.
    const Bytes body = testsupport::encodeBody(plainBody, spec.compress, spec.scramble, seed);
    testsupport::FrameHeader header;
    header.compression = spec.compress ? 1 : 0;
    header.scrambling = spec.scramble ? 1 : 0;
    header.sequence = spec.sequence;
    header.ackedSequence = spec.acked;
    header.type = spec.type;
    return testsupport::buildFrame(header, body);
}

// The temporary bytes live until frame returns, long enough for the span that views them.
inline Bytes jsonFrame(std::string_view json, std::uint32_t seed, FrameSpec spec = {}) {
    return frame(toBytes(json), spec, seed);
}

inline Bytes plainFrame(std::uint16_t type, std::span<const std::uint8_t> body,
                        std::uint16_t sequence = 1) {
    // FrameSpec has both codings on by default, so they are switched off explicitly here.
    FrameSpec spec;
    spec.compress = false;
    spec.scramble = false;
    spec.type = type;
    spec.sequence = sequence;
    return frame(body, spec, 0);
}

// Joins frames back to back in the given order, so that one chunk can carry several.
inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Collects delivered messages (any thread).
class Collector {
  public:
    void operator()(const KorvelinGameComm::KMessagePtr& message) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        changed_.notify_all();
    }
    std::vector<KorvelinGameComm::KMessagePtr> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<std::int32_t> Types() const {
        std::lock_guard lock(mutex_);
        std::vector<std::int32_t> types;
        for (const auto& m : messages_) {
            types.push_back(m->MESSAGETYPE);
        }
        return types;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    // Like WaitForFrames, this counts from construction: with 2 messages stored, a wait for 3
    // needs just one more.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
    }
    // Returns the first stored message of that type, including one that arrived before the call.
    // Null means either a time-out or that the first match is not an M, since the wait ends on the
    // type number alone.
    template <class M>
    std::shared_ptr<const M> WaitForType(std::int32_t type,
                                         std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        std::shared_ptr<const M> found;
        changed_.wait_for(lock, timeout, [&] {
            for (const auto& m : messages_) {
                if (m->MESSAGETYPE == type) {
                    found = std::dynamic_pointer_cast<const M>(m);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<KorvelinGameComm::KMessagePtr> messages_;
};

// A protocol over a fake transport, its messages collected.
struct ProtocolRig {
    explicit ProtocolRig(std::chrono::milliseconds pingInterval = std::chrono::milliseconds(5000)) {
        auto owned = std::make_unique<FakeTransport>();
        // Taken before the move below, which leaves owned empty.
        transport = owned.get();
        KorvelinGameComm::ProtocolOptions options;
        options.pingInterval = pingInterval;
        protocol = KorvelinGameComm::BaseProtocol::Create(std::move(owned), options);
        // The handler holds its own shared reference to the collector, not a pointer to the rig.
        delivery = protocol->SubscribeProtocolMessageReceived(
            [c = collector](const KorvelinGameComm::KMessagePtr& m) { (*c)(m); });
    }
    // Runs before the members are destroyed, so the collector and the subscription still exist
    // while the connection closes.
    ~ProtocolRig() { protocol->CloseConnection(); }

    // Goes around the transport and its receive signal, so the chunk is processed on the calling
    // thread.
    void Feed(std::span<const std::uint8_t> chunk) { protocol->ProcessMessage(chunk); }

    FakeTransport* transport = nullptr;  // owned by the protocol
    std::shared_ptr<Collector> collector = std::make_shared<Collector>();
    std::shared_ptr<KorvelinGameComm::BaseProtocol> protocol;
    // Declared last and therefore destroyed first, ahead of the protocol and the collector.
    engine::Connection delivery;
};

// The result code of a delivered answer; -1000 when the message is no answer.
inline std::int32_t resultOf(const KorvelinGameComm::KMessagePtr& m) {
    // A null message also fails the cast and gives -1000.
    const auto response = std::dynamic_pointer_cast<const KorvelinGameComm::KResponseMessage>(m);
    return response ? response->Result : -1000;
}

}  // namespace receivetest
