#pragma once
// BuildingEventQueue: how a building's server events cross from the network receive thread to
// the main thread.
//
// Decision (the receive-thread hand-off): the five KComm handlers of a building, and the
// town hall's cap-upgrade handler, run on whatever thread raises them and do nothing but store
// the event's payload here, under a lock, in arrival order, and set a flag. Deciding whether
// an event concerns the building reads and writes the building's identity fields (unique id,
// unit unique id, job kind), which the main thread owns; so the matching and everything that
// follows (the modal flag, the training-finished unit-count request, the finish, start,
// harvest and not-enough flags) happens on the main thread, at the start of the building's
// next fixed step, event by event in the order they arrived. The lists an event carries are
// immutable shared records (client/comm/kcomm_events.h): the queue keeps its own reference to
// each instead of pointing into anything the receive thread may change.
//
// The queue is owned by the building through a shared pointer and subscribed weakly
// (KCommEvent::bind), so a raise that comes after the building is gone reaches nothing.
#include <atomic>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "client/comm/kcomm_events.h"

struct BuildingEventQueue {
    struct StartConstruction {
        int buildTime = 0;
        std::string uniqueId;
        int id = 0;
        int type = 0;
        std::string echo;
    };
    struct ConstructionFinished {
        std::string uniqueId;
        int model = 0;
        int level = 0;
        bool maxReached = false;
        bool upgradeAvailable = false;
        kcomm_types::List<kcomm_types::UpgradeAvailable> upgrades;
    };
    struct TrainingFinished {
        std::string unitUniqueId;
        std::string shipUniqueId;
        int type = 0;
    };
    struct ProductsHarvested {
        kcomm_types::List<kcomm_types::HarvestBuilding> buildings;
    };
    struct NotEnoughResources {
        kcomm_types::MissingResources resources;
        int result = 0;
        int gemNeeded = 0;
        std::string uniqueId;
        int type = 0;
        std::string echo;
    };
    using Event = std::variant<StartConstruction, ConstructionFinished, TrainingFinished,
                               ProductsHarvested, NotEnoughResources>;

    // The handlers (any thread).
    void onStartConstruction(int buildTime, const std::string& uniqueId, int id, int type,
                             const std::string& echo) {
        push(StartConstruction{buildTime, uniqueId, id, type, echo});
    }
    void onConstructionFinished(const std::string& uniqueId, int model, int level, bool maxReached,
                                bool upgradeAvailable,
                                kcomm_types::List<kcomm_types::UpgradeAvailable> upgrades) {
        push(ConstructionFinished{uniqueId, model, level, maxReached, upgradeAvailable,
                                  std::move(upgrades)});
    }
    void onTrainingFinished(const std::string& unitUniqueId, const std::string& shipUniqueId,
                            int type) {
        push(TrainingFinished{unitUniqueId, shipUniqueId, type});
    }
    void onProductsHarvested(kcomm_types::List<kcomm_types::HarvestBuilding> buildings) {
        push(ProductsHarvested{std::move(buildings)});
    }
    void onNotEnoughResources(kcomm_types::MissingResources resources, int result, int gemNeeded,
                              const std::string& uniqueId, int type, const std::string& echo) {
        push(NotEnoughResources{std::move(resources), result, gemNeeded, uniqueId, type, echo});
    }
    void onCapUpgrade() { capUpgrade.store(true); }

    // The events stored so far, oldest first; the queue is empty afterwards (main thread).
    std::vector<Event> take() {
        std::vector<Event> out;
        std::lock_guard lock(mutex);
        out.swap(events);
        return out;
    }

    // Set by the cap-upgrade handler, taken by the fixed step.
    std::atomic<bool> capUpgrade{false};

  private:
    void push(Event event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }

    std::mutex mutex;
    std::vector<Event> events;
};
