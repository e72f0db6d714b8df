#pragma once
// Hand-off slots between the network receive thread and the main thread.
//
// The client's rule for every value that one thread writes and another reads:
// - Scalars (ints, floats, bools) are std::atomic fields; read and write them with load/store
//   or plain assignment.
// - Texts and other small values that are copied are Guarded<T>: set() and get() copy under a
//   lock, so a reader never sees half of a write.
// - Cached replies and records are Published<T>: a std::shared_ptr<const T> swapped under a
//   lock. The writer builds the record completely, then publishes it with set(); a reader gets
//   one complete, immutable record with get() and keeps it alive for as long as it holds the
//   pointer, however often the writer publishes meanwhile. Nothing is ever changed in a record
//   after it has been published: to change one field, publish a changed copy (update()).
// - Values written together that a reader must see together (the player's resources) are one
//   PublishedRecord<T>: like Published<T>, but always holding a record, never null.
// - Records taken from a received message point into that message (std::shared_ptr's aliasing
//   form), so the cached reply keeps the message alive and nothing is copied.
// - Event handlers on the receive thread only store into such slots (or into a hand-off object
//   that outlives the component) and set a flag; the component applies the change on the main
//   thread in its next frame or fixed step.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A shared, immutable list; records built by the client hold an empty list, never null.
template <class T>
using SharedList = std::shared_ptr<const std::vector<T>>;

// One empty list per element type, shared.
template <class T>
const SharedList<T>& emptyList() {
    static const SharedList<T> empty = std::make_shared<const std::vector<T>>();
    return empty;
}

// A shared pointer to a part of a shared message: the part lives as long as the message.
template <class Part, class Owner>
std::shared_ptr<const Part> partOf(const std::shared_ptr<Owner>& owner, const Part& part) {
    return std::shared_ptr<const Part>(owner, &part);
}

template <class T>
class Published {
  public:
    using Ptr = std::shared_ptr<const T>;

    Published() = default;
    explicit Published(Ptr initial) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Publishes a complete record (nullptr empties the slot).
    void set(Ptr value) {
        {
            std::lock_guard lock(mutex_);
            value_.swap(value);
        }
        // the previous record is released here, outside the lock
    }
    // Builds and publishes a record from a value.
    void emplace(T value) { set(std::make_shared<const T>(std::move(value))); }
    // The record published last, or nullptr.
    Ptr get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void reset() { set(nullptr); }
    bool has() const { return get() != nullptr; }

    // Publishes change(current) in one step: no other set() comes in between. change gets the
    // record published now (maybe nullptr) and returns the one to publish; keep it short.
    template <class F>
    Ptr update(F&& change) {
        Ptr next;
        Ptr previous;
        {
            std::lock_guard lock(mutex_);
            next = std::forward<F>(change)(std::as_const(value_));
            previous = std::exchange(value_, next);
        }
        return next;  // `previous` is released outside the lock
    }

  private:
    mutable std::mutex mutex_;
    Ptr value_;
};

// A record that always exists: it starts as T{} and is only ever replaced whole, so get() is
// never null. For values written together that a reader must see together.
template <class T>
class PublishedRecord {
  public:
    PublishedRecord() : slot_(std::make_shared<const T>()) {}
    PublishedRecord(const PublishedRecord&) = delete;
    PublishedRecord& operator=(const PublishedRecord&) = delete;

    // Publishes a complete record.
    void set(T value) { slot_.emplace(std::move(value)); }
    // The record published last (never null).
    std::shared_ptr<const T> get() const { return slot_.get(); }
    // Publishes change(current record) in one step: no other set() comes in between. change
    // takes a const T& and returns the next T; keep it short.
    template <class F>
    std::shared_ptr<const T> update(F&& change) {
        return slot_.update([&change](const std::shared_ptr<const T>& current) {
            return std::make_shared<const T>(change(*current));
        });
    }

  private:
    Published<T> slot_;
};

// A small value copied in and out under a lock (texts, ids).
template <class T>
class Guarded {
  public:
    Guarded() = default;
    explicit Guarded(T initial) : value_(std::move(initial)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    void set(T value) {
        std::lock_guard lock(mutex_);
        std::swap(value_, value);
    }
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    Guarded& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    operator T() const { return get(); }

  private:
    mutable std::mutex mutex_;
    T value_{};
};
