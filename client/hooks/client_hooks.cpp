/*
 * Carries calls from the client core to whatever is registered at that moment. Production
 * milestones are queued for the main thread, while the watchdog link sits in one static slot that
 * the ServerPanelPresence functions touch only under one static mutex.
 */
#include "client/hooks/client_hooks.h"

#include <utility>

#include "engine/core/engine.h"

bool GridHook::postProductionMilestone(std::string uniqueId, bool storageFull) {
    // The lambda owns the id because it runs after this function has returned.
    return engine::Engine::postToMainThread(
        [id = std::move(uniqueId), storageFull] { productionMilestone.call(id, storageFull); });
}

namespace {

// The link that stands in for a watchdog when ServerPanelPresence::set(true) asks for one.
class StandInLink : public ServerPanelLink {
  public:
    void onSent() override {}
};

}  // namespace

std::mutex& ServerPanelPresence::mutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<ServerPanelLink>& ServerPanelPresence::slot() {
    static std::shared_ptr<ServerPanelLink> link;
    return link;
}

std::shared_ptr<ServerPanelLink> ServerPanelPresence::current() {
    std::lock_guard lock(mutex());
    return slot();
}

bool ServerPanelPresence::present() {
    std::lock_guard lock(mutex());
    return slot() != nullptr;
}

bool ServerPanelPresence::replace(const std::shared_ptr<ServerPanelLink>& expected,
                                  std::shared_ptr<ServerPanelLink> next) {
    // Declared before the lock, so it is destroyed after the mutex is released: a link's
    // destructor never runs while the mutex is held.
    std::shared_ptr<ServerPanelLink> previous;
    std::lock_guard lock(mutex());
    if (slot() != expected)
        return false;
    previous = std::exchange(slot(), std::move(next));
    return true;
}

void ServerPanelPresence::clear() {
    std::shared_ptr<ServerPanelLink> previous;
    std::lock_guard lock(mutex());
    previous = std::move(slot());
    slot().reset();
}

void ServerPanelPresence::set(bool present) {
    if (!present) {
        clear();
        return;
    }
    std::lock_guard lock(mutex());
    if (!slot())
        slot() = std::make_shared<StandInLink>();
}

bool ServerPanelPresence::dataSent() {
    // The copied pointer keeps the link alive during onSent, which runs without the mutex held.
    const std::shared_ptr<ServerPanelLink> link = current();
    if (!link)
        return false;
    link->onSent();
    return true;
}
