// The concrete types behind the plain baselines of the engine frame benchmark. The frame loops
// live in plain_calls.cpp, which sees only the base classes: no call there can be guessed and
// inlined, each stays a real virtual call as in a program with many behaviour types.
#include <string>
#include <utility>

#include "bench/support/plain_calls.h"

namespace bench_support {

namespace {

struct PlainTransform {
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    float world[16] = {};
    PlainTransform* parent = nullptr;
    std::vector<PlainTransform*> children;
};

struct PlainTicker final : PlainBehaviour {
    long count = 0;
    void Update() override { ++count; }
    long ticks() const override { return count; }
};

struct CountingCallback final : PlainCallback {
    explicit CountingCallback(long& t) : ticks(&t) {}
    long* ticks;
    void Resume() override { ++*ticks; }
};

}  // namespace

struct PlainScene::Object {
    explicit Object(std::string n) : name(std::move(n)) {}
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    std::unique_ptr<PlainTransform> transform;
    std::vector<std::unique_ptr<PlainBehaviour>> behaviours;
};

PlainScene::PlainScene(int count) {
    for (int i = 0; i < count; ++i) {
        auto transform = std::make_unique<PlainTransform>();
        auto object = std::make_unique<Object>("O");
        object->transform = std::move(transform);
        auto behaviour = std::make_unique<PlainTicker>();
        updateList_.push_back(behaviour.get());
        object->behaviours.push_back(std::move(behaviour));
        objects_.push_back(std::move(object));
    }
}

PlainScene::~PlainScene() = default;

long PlainScene::totalTicks() const {
    long total = 0;
    for (const PlainBehaviour* b : updateList_)
        total += b->ticks();
    return total;
}

Callbacks makeCountingCallbacks(int count, long& ticks) {
    Callbacks callbacks;
    callbacks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        callbacks.push_back(std::make_unique<CountingCallback>(ticks));
    return callbacks;
}

}  // namespace bench_support
