#pragma once
// A server client for the game's tests: game code calls requests through KCommManager as
// always, and each request is recorded (its kind and fields) instead of being sent. The
// watchdog hears of each one as of a sent request. Answers are raised through the event door
// (kcomm_event_door.h).
//
//   RecordingServerClient server;                       // on the current engine
//   KCommManager::instance.load()->getKorvelinUserMap();
//   server.count("getUserMapRequest") == 1
//   server.last().integer("tilePos.x")
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/core/ref.h"

class KCommManager;

namespace gametest {

struct RecordedRequest {
    // RequestMessageTypes number and the JSON root key ("startConstructionRequest").
    int type = 0;
    std::string rootKey;
    // The JSON text as the library would send it.
    std::string json;

    // A field below the root key by a "."-separated path ("tilePos.x"); absent: false, 0, "".
    bool has(std::string_view path) const;
    std::int64_t integer(std::string_view path) const;
    std::string text(std::string_view path) const;
};

class RecordingServerClient {
  public:
    // Points new KComm objects at the recorder and creates the connection manager on the
    // current engine (it survives scene loads, as the game's does).
    RecordingServerClient();
    // Puts the previous KComm settings back.
    ~RecordingServerClient();
    RecordingServerClient(const RecordingServerClient&) = delete;
    RecordingServerClient& operator=(const RecordingServerClient&) = delete;

    // Null once the engine has destroyed it.
    KCommManager* manager() const;

    // Every request so far, in order (any thread may have made them).
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(std::string_view rootKey) const;
    std::size_t count(std::string_view rootKey) const;
    // The last request; an empty record when there is none.
    RecordedRequest last() const;
    void clear();

  private:
    struct Store {
        mutable std::mutex mutex;
        std::vector<RecordedRequest> list;
    };
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    KCommSettings previous_;
    engine::Ref<KCommManager> manager_;
};

}  // namespace gametest
