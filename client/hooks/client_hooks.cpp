#include "client/hooks/client_hooks.h"

#include <utility>

#include "engine/core/engine.h"

bool GridHook::postProductionMilestone(std::string uniqueId, bool storageFull) {
    return engine::Engine::postToMainThread(
        [id = std::move(uniqueId), storageFull] { productionMilestone.call(id, storageFull); });
}
