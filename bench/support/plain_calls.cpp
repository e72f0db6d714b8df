// The frame loops of the plain baselines. This file sees only the base classes (the types are
// in plain_types.cpp) and is built with its loops aligned as the engine's routine loop is.
#include "bench/support/plain_calls.h"

namespace bench_support {

void PlainScene::frame() {
    for (PlainBehaviour* b : updateList_)
        if (b->enabled)
            b->Update();
}

void resumeAll(const Callbacks& callbacks) {
    for (const auto& cb : callbacks)
        cb->Resume();
}

void resumeAll(const std::vector<std::coroutine_handle<>>& handles) {
    for (auto h : handles)
        h.resume();
}

}  // namespace bench_support
