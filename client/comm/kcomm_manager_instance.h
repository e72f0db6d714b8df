#pragma once
// KCommManagerInstance: the slot of the connection manager in use (KCommManager::instance).
//
// load() hands out a Lease that names the manager and keeps it from being destroyed while the
// lease is held: the manager's OnDestroy (where its memory is given up) waits until every lease
// on it held by another thread has been given back. So the receive thread may make a request
// through the manager while the main thread destroys it; the request then either goes out on
// the manager's connection or finds it already closed.
//
//   if (auto manager = KCommManager::instance.load())   // any thread
//       manager->getKorvelinUserMap();
//
// A lease is for one call or one handler: never keep one across frames, and never wait for the
// main thread while holding one. Leases of the destroying thread itself are not waited for; a
// lease counts for the thread that took or copied it, so hand a copy (not the lease) to another
// thread. A
// lease does not turn into a raw pointer by itself (get() does), so that no pointer outlives
// the lease it came from by accident.
#include <condition_variable>
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <thread>
#include <vector>

class KCommManager;

class KCommManagerInstance {
  public:
    class Lease {
      public:
        Lease() = default;
        Lease(const Lease& other);
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease other) noexcept;
        ~Lease();

        KCommManager* get() const { return manager_; }
        explicit operator bool() const { return manager_ != nullptr; }
        // std::logic_error for an empty lease.
        KCommManager* operator->() const;
        KCommManager& operator*() const;
        // Gives the lease back early.
        void reset();

        friend bool operator==(const Lease& a, const KCommManager* b) { return a.manager_ == b; }
        friend bool operator==(const Lease& a, std::nullptr_t) { return a.manager_ == nullptr; }
        friend std::ostream& operator<<(std::ostream& out, const Lease& lease);

      private:
        friend class KCommManagerInstance;
        Lease(const KCommManagerInstance* slot, KCommManager* manager, std::thread::id thread)
            : slot_(slot), manager_(manager), thread_(thread) {}
        void swap(Lease& other) noexcept;

        const KCommManagerInstance* slot_ = nullptr;
        KCommManager* manager_ = nullptr;
        // The thread the lease counts for: the one that took it (or made this copy).
        std::thread::id thread_;
    };

    // The manager in use (empty when none), held for as long as the lease lives. Any thread.
    Lease load() const;
    // Makes manager the one in use when none is; true when it did (main thread).
    bool publish(KCommManager* manager);
    // Empties the slot when it names manager; the manager itself stays until destroyed.
    void withdraw(const KCommManager* manager);
    // Empties the slot whatever it names (tests, and the watchdog dropping a dead manager).
    void store(std::nullptr_t);
    // Returns once no other thread holds a lease on manager (its OnDestroy).
    void waitForRelease(const KCommManager* manager) const;

  private:
    struct Holder {
        const KCommManager* manager;
        std::thread::id thread;
        int count;
    };
    void hold(const KCommManager* manager, std::thread::id thread) const;
    void release(const KCommManager* manager, std::thread::id thread) const;
    void holdLocked(const KCommManager* manager, std::thread::id thread) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    KCommManager* current_ = nullptr;
    mutable std::vector<Holder> holders_;
};
