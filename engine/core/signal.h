#pragma once
// Signal<Args...>: a typed multicast event whose subscriptions are owned by their subscribers.
//
// Rules every signal keeps:
// - Handlers run in the order they were subscribed; a handler subscribed twice runs twice.
// - raise() calls the handlers only when there is at least one, and tells the caller whether
//   there was one.
// - subscribe(), Connection::disconnect() and clear() may be called on any thread, during a
//   raise too. Each replaces the handler list as a whole and a raise reads the list once, so a
//   change made during a raise takes effect at the next raise. Nothing waits for a raise in
//   progress, and no lock is held while handlers run: a handler may subscribe, disconnect,
//   clear or raise again.
// - subscribe() returns the subscription as a Connection. Destroying it (or disconnect())
//   removes exactly that subscription, found by its own token, never by comparing handlers.
//   Tokens are never reused, so a Connection whose subscription was dropped by clear() does
//   nothing, even after new subscriptions were made. A Connection holds the signal's state
//   weakly and may outlive the signal.
// - bind<&T::Method>(target) makes a handler that holds target weakly and locks it for the
//   call: a target gone before the call is skipped, one in a call lives until the call returns.
//   This is how a component that may be destroyed on another thread listens: it binds a small
//   shared hand-off object it owns, so once the component (and with it the hand-off) is gone
//   no later raise reaches it, from whichever thread.
//
// A component keeps its Connections in a Connections bag, cleared in its OnDestroy or
// destroyed with it.
//
// OwnedSignal<Owner, Door, Args...> is the face of a signal whose raising belongs to Owner:
// everyone may subscribe; only Owner and Door (a friend that only tests define) raise or clear.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace signal_detail {

// What a Connection needs of its signal, whatever the signal's arguments.
class StateBase {
  public:
    virtual ~StateBase() = default;
    virtual void remove(std::uint64_t token) = 0;
    virtual bool contains(std::uint64_t token) const = 0;
};

}  // namespace signal_detail

// One subscription of a signal. Move-only; unsubscribes when destroyed. An empty (default)
// Connection, or one whose subscription is gone, does nothing.
class [[nodiscard]] Connection {
  public:
    Connection() = default;
    Connection(Connection&& other) noexcept
        : state_(std::move(other.state_)), token_(std::exchange(other.token_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            state_ = std::move(other.state_);
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    // Removes the subscription (if it is still there); the Connection is empty afterwards.
    void disconnect() noexcept {
        if (const auto state = state_.lock())
            state->remove(token_);
        state_.reset();
        token_ = 0;
    }

    // True while the subscription is in its signal's list.
    bool connected() const {
        const auto state = state_.lock();
        return state && state->contains(token_);
    }

  private:
    template <class... Args>
    friend class Signal;
    Connection(std::weak_ptr<signal_detail::StateBase> state, std::uint64_t token)
        : state_(std::move(state)), token_(token) {}

    std::weak_ptr<signal_detail::StateBase> state_;
    std::uint64_t token_ = 0;
};

// The subscriptions of one component. Any thread may add or clear; destroying the bag
// disconnects everything in it.
class Connections {
  public:
    Connections() = default;
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() { clear(); }

    void add(Connection connection) {
        std::lock_guard lock(mutex_);
        connections_.push_back(std::move(connection));
    }
    Connections& operator+=(Connection connection) {
        add(std::move(connection));
        return *this;
    }

    // Disconnects every subscription of the bag.
    void clear() {
        std::vector<Connection> gone;
        {
            std::lock_guard lock(mutex_);
            gone.swap(connections_);
        }
        // Disconnected outside the lock: a handler's captures released here may use the bag.
        gone.clear();
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return connections_.size();
    }
    bool empty() const { return size() == 0; }

  private:
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
};

template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // A handler calling target->Method(args...) while target lives (held weakly, locked for
    // the call).
    template <auto Method, class T>
    static Handler bind(const std::shared_ptr<T>& target) {
        return bind<Method>(std::weak_ptr<T>(target));
    }
    template <auto Method, class T>
    static Handler bind(std::weak_ptr<T> target) {
        return [weak = std::move(target)](Args... args) {
            if (const auto strong = weak.lock())
                ((*strong).*Method)(args...);
        };
    }

    // Appends handler to the list. An empty handler subscribes nothing (an empty Connection).
    [[nodiscard]] Connection subscribe(Handler handler) {
        if (!handler)
            return Connection();
        const std::uint64_t token = state_->add(std::move(handler));
        return Connection(state_, token);
    }

    // Calls every handler of the list as it is now, in order; false (and nothing called) when
    // there is none. A handler's exception reaches the caller and skips the handlers after it.
    template <class... CallArgs>
    bool raise(CallArgs&&... args) const {
        const Reading reading(*state_);
        const List& list = reading.list();
        if (list.empty())
            return false;
        for (const auto& entry : list)
            entry->fn(args...);
        return true;
    }

    // Drops every subscription; their Connections become no-ops.
    void clear() { state_->replace(std::make_shared<const List>()); }

    bool hasSubscribers() const { return !Reading(*state_).list().empty(); }
    std::size_t subscriberCount() const { return Reading(*state_).list().size(); }

  private:
    struct Entry {
        std::uint64_t token;
        Handler fn;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    // The handler list is copied on every change and published as a whole; a raise reads the
    // list in force with one atomic load and, while it runs, counts itself in `readers_`. A
    // list replaced while raises are running is kept (retired) until the last of them ends,
    // which frees it (or, when two end at once, the next raise or change does); a list
    // replaced while none runs is freed at once. So a raise takes no lock and copies no
    // pointer, and a change never waits for a raise. The state lives on past its signal while
    // a raise is running (a handler may destroy the signal that called it): whichever ends
    // last, the signal or the raise, deletes it.
    class State final : public signal_detail::StateBase {
      public:
        // The deleter of the state's shared pointer, called when the signal and every locked
        // Connection are done with it.
        static void release(State* state) {
            const std::uint64_t word = state->readers_.fetch_or(kGone);
            if (word / kReader == 0)
                delete state;
        }

        // Counts a raise in and gives the list it reads.
        const List& enter() {
            readers_.fetch_add(kReader);
            return *published_.load();
        }
        // Counts a raise out. The last one out frees the retired lists first, while it still
        // counts (so the state cannot go meanwhile), and deletes the state once its signal is
        // gone.
        void leave() {
            if (const std::uint64_t word = readers_.load();
                word / kReader == 1 && (word & kRetired) != 0) {
                std::vector<std::shared_ptr<const List>> freed;
                {
                    std::lock_guard lock(mutex_);
                    if (readers_.load() / kReader == 1)
                        takeRetired(freed);
                }
                // Freed outside the lock: a handler's captures released here may use the signal.
            }
            const std::uint64_t word = readers_.fetch_sub(kReader);
            if (word / kReader == 1 && (word & kGone) != 0)
                delete this;
        }

        // Each change frees what it replaced (the lists in freed) after the lock is released:
        // freed is declared before the guard.
        std::uint64_t add(Handler handler) {
            std::vector<std::shared_ptr<const List>> freed;
            std::lock_guard lock(mutex_);
            const std::uint64_t token = ++lastToken_;
            auto next = std::make_shared<List>(*list_);
            next->push_back(std::make_shared<const Entry>(Entry{token, std::move(handler)}));
            publish(std::move(next), freed);
            return token;
        }

        void remove(std::uint64_t token) override {
            std::vector<std::shared_ptr<const List>> freed;
            std::lock_guard lock(mutex_);
            bool found = false;
            for (const auto& entry : *list_)
                found = found || entry->token == token;
            if (!found)
                return;
            auto next = std::make_shared<List>();
            next->reserve(list_->size() - 1);
            for (const auto& entry : *list_)
                if (entry->token != token)
                    next->push_back(entry);
            publish(std::move(next), freed);
            // The old list (and a handler's captures with it) is released outside the lock.
        }

        bool contains(std::uint64_t token) const override {
            std::lock_guard lock(mutex_);
            for (const auto& entry : *list_)
                if (entry->token == token)
                    return true;
            return false;
        }

        void replace(std::shared_ptr<const List> next) {
            std::vector<std::shared_ptr<const List>> freed;
            std::lock_guard lock(mutex_);
            publish(std::move(next), freed);
        }

      private:
        // Raises in progress count in units of kReader above the two flags.
        static constexpr std::uint64_t kGone = 1;     // the signal is gone
        static constexpr std::uint64_t kRetired = 2;  // retired lists wait for the last raise
        static constexpr std::uint64_t kReader = 4;

        State() = default;
        ~State() override = default;
        friend class Signal;

        // Under the lock: makes next the list in force and hands the old one to freed, or to
        // the retired lists while a raise may still be reading it.
        void publish(std::shared_ptr<const List> next,
                     std::vector<std::shared_ptr<const List>>& freed) {
            published_.store(next.get());
            retired_.push_back(std::exchange(list_, std::move(next)));
            // A raise counted in after this reads the new list; one counted in before may
            // still read an old one until it is counted out.
            const std::uint64_t word = readers_.fetch_or(kRetired);
            if (word / kReader == 0)
                takeRetired(freed);
        }
        void takeRetired(std::vector<std::shared_ptr<const List>>& freed) {
            freed = std::move(retired_);
            retired_.clear();
            readers_.fetch_and(~kRetired);
        }

        mutable std::mutex mutex_;
        std::shared_ptr<const List> list_ = std::make_shared<const List>();
        std::atomic<const List*> published_{list_.get()};
        std::vector<std::shared_ptr<const List>> retired_;
        std::atomic<std::uint64_t> readers_{0};
        std::uint64_t lastToken_ = 0;
    };

    // One raise (or one look at the list) counted in for its whole length.
    class Reading {
      public:
        explicit Reading(State& state) : state_(state), list_(state.enter()) {}
        ~Reading() { state_.leave(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        const List& list() const { return list_; }

      private:
        State& state_;
        const List& list_;
    };

    const std::shared_ptr<State> state_{new State, &State::release};
};

// A signal that only Owner raises. Everyone subscribes; Owner and Door (declared by the owner
// and defined only by its tests) may raise and clear.
template <class Owner, class Door, class... Args>
class OwnedSignal : private Signal<Args...> {
    using Base = Signal<Args...>;

  public:
    using Base::bind;
    using Base::hasSubscribers;
    using Base::subscribe;
    using Base::subscriberCount;
    using typename Base::Handler;

  private:
    friend Owner;
    friend Door;
    using Base::clear;
    using Base::raise;
};

}  // namespace engine
