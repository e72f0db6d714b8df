#pragma once
// A list of listeners of a UI control (a button's click, a toggle's value change). Listeners
// run in the order they were added; the list is copied before a call, so a listener may add
// or remove listeners (also itself) while it runs.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = ++lastId_;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [id](const auto& l) { return l.first == id; }),
                         listeners_.end());
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (const auto& l : copy) {
            if (l.second)
                l.second(args...);
        }
    }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

}  // namespace engine
