/*
 * Counts leases per manager and thread, so that a destroying thread can wait until the other
 * threads have let go. load() reads the current manager and records the hold under one lock;
 * leases give their count back through release(), which wakes waitForRelease(). Emptying the slot
 * leaves existing counts alone, so leases already out still hold up the wait. Empty it before
 * waiting, or new leases can keep arriving.
 */
#include "client/comm/kcomm_manager_instance.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <utility>

// --- lease ---

KCommManagerInstance::Lease::Lease(const Lease& other)
    : slot_(other.slot_), manager_(other.manager_), thread_(std::this_thread::get_id()) {
    if (slot_ && manager_)
        slot_->hold(manager_, thread_);
}

// Keeps the original thread id: release() looks the hold up by manager and thread, so the id must
// match the one it was counted under.
KCommManagerInstance::Lease::Lease(Lease&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)),
      manager_(std::exchange(other.manager_, nullptr)),
      thread_(other.thread_) {}

KCommManagerInstance::Lease& KCommManagerInstance::Lease::operator=(Lease other) noexcept {
    // The old hold moves into the by-value parameter and is given back when that is destroyed.
    swap(other);
    return *this;
}

KCommManagerInstance::Lease::~Lease() {
    reset();
}

void KCommManagerInstance::Lease::swap(Lease& other) noexcept {
    std::swap(slot_, other.slot_);
    std::swap(manager_, other.manager_);
    std::swap(thread_, other.thread_);
}

void KCommManagerInstance::Lease::reset() {
    if (slot_ && manager_)
        slot_->release(manager_, thread_);
    slot_ = nullptr;
    manager_ = nullptr;
}

KCommManager* KCommManagerInstance::Lease::operator->() const {
    if (!manager_)
        throw std::logic_error("no connection manager is in use");
    return manager_;
}

KCommManager& KCommManagerInstance::Lease::operator*() const {
    return *operator->();
}

std::ostream& operator<<(std::ostream& out, const KCommManagerInstance::Lease& lease) {
    return out << "KCommManager@" << static_cast<const void*>(lease.get());
}

// --- slot ---

KCommManagerInstance::Lease KCommManagerInstance::load() const {
    std::lock_guard lock(mutex_);
    if (!current_)
        return {};
    const auto self = std::this_thread::get_id();
    // Counted before the lock is dropped, so the manager cannot be withdrawn and waited for in
    // between.
    holdLocked(current_, self);
    return Lease(this, current_, self);
}

void KCommManagerInstance::hold(const KCommManager* manager, std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    holdLocked(manager, thread);
}

void KCommManagerInstance::holdLocked(const KCommManager* manager, std::thread::id thread) const {
    auto it = std::find_if(holders_.begin(), holders_.end(), [&](const Holder& h) {
        return h.manager == manager && h.thread == thread;
    });
    if (it != holders_.end())
        ++it->count;
    else
        holders_.push_back({manager, thread, 1});
}

void KCommManagerInstance::release(const KCommManager* manager, std::thread::id thread) const {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(holders_.begin(), holders_.end(), [&](const Holder& h) {
            return h.manager == manager && h.thread == thread;
        });
        if (it == holders_.end())
            return;
        // Two leases on one thread share a record: the first release leaves 1 and wakes nobody.
        if (--it->count > 0)
            return;
        holders_.erase(it);
    }
    released_.notify_all();
}

bool KCommManagerInstance::publish(KCommManager* manager) {
    std::lock_guard lock(mutex_);
    if (current_ || !manager)
        return false;
    current_ = manager;
    return true;
}

void KCommManagerInstance::withdraw(const KCommManager* manager) {
    std::lock_guard lock(mutex_);
    // A manager that was never published must not empty another's slot.
    if (current_ == manager)
        current_ = nullptr;
}

void KCommManagerInstance::store(std::nullptr_t) {
    std::lock_guard lock(mutex_);
    current_ = nullptr;
}

void KCommManagerInstance::waitForRelease(const KCommManager* manager) const {
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    // The calling thread's own holds are skipped, since waiting for them here would never end.
    released_.wait(lock, [&] {
        return std::none_of(holders_.begin(), holders_.end(), [&](const Holder& h) {
            return h.manager == manager && h.thread != self;
        });
    });
}
