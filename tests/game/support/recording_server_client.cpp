/*
 * Records the messages that the game sends, so that tests can ask what went out. The constructor
 * puts a sink into KComm's default settings and then creates the manager; the sink stores each
 * message as JSON together with its root key. Tests read copies of that list, and a recorded
 * request is parsed again whenever one of its fields is asked for. A mutex guards the list between
 * sink and readers.
 */
#include "tests/game/support/recording_server_client.h"

#include "client/comm/kcomm_manager.h"
#include "engine/core/game_object.h"
#include "net/kmessage.h"
#include "net/messages/json_reader.h"

namespace gametest {

namespace {

// Takes the first quoted string, so {"someRequest":{"id":5}} gives someRequest. Text without a
// complete pair of quotes gives an empty key.
std::string rootKeyOf(const std::string& json) {
    const auto open = json.find('"');
    const auto close = open == std::string::npos ? open : json.find('"', open + 1);
    return close == std::string::npos ? std::string() : json.substr(open + 1, close - open - 1);
}

// Calls read(parent, lastKey) on the object that holds the path's last part.
template <class Read>
auto readField(const RecordedRequest& r, std::string_view path, Read read) {
    KorvelinGameComm::JsonDocument doc;
    KorvelinGameComm::JsonValue value;
    if (doc.parse(r.json))
        value = doc.root().child(r.rootKey);
    std::string_view rest = path;
    // Walks down one level for each dot: for "a.b.c" it enters a, then b, and hands c to read. A
    // path without dots is read directly under the root key.
    for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        value = value.child(std::string(rest.substr(0, dot)));
        rest.remove_prefix(dot + 1);
    }
    // The reader runs here, while doc is still alive, and returns a plain result instead of a
    // JsonValue.
    return read(value, std::string(rest));
}

}  // namespace

bool RecordedRequest::has(std::string_view path) const {
    return readField(*this, path, [](const KorvelinGameComm::JsonValue& v, const std::string& k) {
        return v.child(k).isPresent();
    });
}

std::int64_t RecordedRequest::integer(std::string_view path) const {
    return readField(*this, path, [](const KorvelinGameComm::JsonValue& v, const std::string& k) {
        return v.readLong(k);
    });
}

std::string RecordedRequest::text(std::string_view path) const {
    return readField(*this, path, [](const KorvelinGameComm::JsonValue& v, const std::string& k) {
        return v.readStringOrEmpty(k);
    });
}

RecordingServerClient::RecordingServerClient() : previous_(KComm::defaultSettings()) {
    KCommSettings settings = previous_;
    // The sink holds the store, not the recorder: a KComm may outlive this object.
    settings.requestSink = [store = store_](std::shared_ptr<const KorvelinGameComm::KMessage> m) {
        RecordedRequest r;
        r.type = m->MESSAGETYPE;
        r.json = m->ToString();
        r.rootKey = rootKeyOf(r.json);
        // The message is turned into text before the lock is taken, so the lock covers just the
        // append.
        std::lock_guard lock(store->mutex);
        store->list.push_back(std::move(r));
    };
    // Must come before the manager is created, so that the sink is already among the defaults by
    // then.
    KComm::setDefaultSettings(settings);
    manager_ = engine::GameObject::Create("KCommManager")->AddComponent<KCommManager>();
}

RecordingServerClient::~RecordingServerClient() {
    KComm::setDefaultSettings(previous_);
}

KCommManager* RecordingServerClient::manager() const {
    return manager_.get();
}

std::vector<RecordedRequest> RecordingServerClient::requests() const {
    // Returns a copy made under the lock, so a caller can go through it while more messages
    // arrive.
    std::lock_guard lock(store_->mutex);
    return store_->list;
}

std::vector<RecordedRequest> RecordingServerClient::requests(std::string_view rootKey) const {
    std::vector<RecordedRequest> out;
    // Works on the copy from the other overload, which does the locking, so the matches can be
    // moved out without touching the store.
    for (auto& r : requests())
        if (r.rootKey == rootKey)
            out.push_back(std::move(r));
    return out;
}

std::size_t RecordingServerClient::count(std::string_view rootKey) const {
    return requests(rootKey).size();
}

RecordedRequest RecordingServerClient::last() const {
    std::lock_guard lock(store_->mutex);
    // With nothing recorded this gives a default request instead of reading the back of an empty
    // list.
    return store_->list.empty() ? RecordedRequest{} : store_->list.back();
}

void RecordingServerClient::clear() {
    std::lock_guard lock(store_->mutex);
    store_->list.clear();
}

}  // namespace gametest
