#pragma once
// Internal state of an Engine (scene objects, frame lists, routines, scenes, resources).
// Not for game code.
#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"

namespace engine {

struct MainThreadQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

struct EngineWorld {
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned;
    std::vector<GameObject*> roots;  // hierarchy order, kept roots included

    std::vector<Component*> updateList, fixedList, lateList, guiList;
    std::vector<Component*> startQueue;
    bool listsDirty = false;

    std::vector<GameObject*> doomedObjects;
    std::vector<Component*> doomedComponents;
    struct Delayed {
        Ref<Object> target;
        double due;
    };
    std::vector<Delayed> delayed;

    int buildDepth = 0;
    std::vector<GameObject*> buildTouched;

    // The started routines in start order: their frames, walked at each wait point, and
    // beside them (same index) their states, which these own.
    std::vector<Routine::Handle> routines;
    std::vector<std::shared_ptr<detail::RoutineState>> routineStates;
    std::uint64_t serial = 0;
    // Routines armed on the fixed-step and end-of-frame points (upper bounds): a point with
    // none is skipped without walking the list.
    std::size_t armedFixed = 0;
    std::size_t armedEndOfFrame = 0;
    bool routinesToReap = false;

    std::unordered_map<std::string, SceneManager::Builder> builders;
    std::string activeScene;
    std::deque<std::shared_ptr<AsyncOperation>> switches;

    struct Entry {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    std::unordered_map<std::string, Entry> resources;
    // Named-asset prefixes by their path without the trailing "/", with the assets made so far.
    struct NamedPrefix {
        std::string kind;
        std::unordered_map<std::string, std::shared_ptr<NamedAsset>> made;
    };
    std::unordered_map<std::string, NamedPrefix> namedPrefixes;
};

}  // namespace engine
