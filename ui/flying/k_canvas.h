#pragma once
// KCanvas: the pools of flying resource icons on the town's canvas. A producing building gets
// one pool of 10 icons (CreateFlyResources, once per building), a claimed main quest one pool
// (CreateFlyResourcesWithType, until removeQuestRes). A harvest sends one icon per 10 of the
// amount (at least one, at most the pool), 0.1 s apart, skipping icons still in flight; a
// quest sends every free icon of its pool. Once the last icon of a harvest has reached its
// counter, the harvest says so in the log ("Town: 4 Gold icons reached the counter").
//
// Decision: removeQuestRes destroys the quest icons and forgets the quest pools at once; a
// quest routine still running ends at its next icon, and a claim after it finds no pool until
// CreateFlyResourcesWithType makes one again.
//
// Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "client/sound/k_audio_manager.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Template;
class Transform;
}  // namespace engine
class KFlyingResource;

class KCanvas : public engine::Component {
  public:
    using Pool = std::vector<engine::Ref<KFlyingResource>>;
    static constexpr int kPoolSize = 10;
    // The canvas of the loaded town (the first that woke while none lives), through which the
    // buildings reach their pools.
    static inline engine::Ref<KCanvas> instance;

    // The number of icons a harvest of `value` sends (before the pool's size limits it).
    static int IconCount(float value);

    void CreateFlyResources(int id, const std::string& uniqueID);
    void CreateFlyResourcesWithType(int type, std::int64_t mainQuestID);
    engine::Routine StartFlyingResources(std::string uniqueID, glm::vec3 position, float value);
    engine::Routine StartFlyingResourcesForQuest(std::int64_t mainQuestID, glm::vec3 position,
                                                 float value);
    void removeQuestRes();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The pool of a building or quest; null when it has none.
    const Pool* buildingPool(const std::string& uniqueID) const;
    const Pool* questPool(std::int64_t mainQuestID) const;

    std::shared_ptr<engine::Template> goFlyResource;
    std::vector<Pool> ll_flyResources;
    std::vector<std::string> l_unique;
    std::vector<std::optional<KAudioManager::eSound>> l_sounds;
    // Missing after removeQuestRes until the next quest pool is made.
    std::optional<std::vector<Pool>> lq_flyResources;
    // Main quest ids are 64-bit on the server; two quests differing only above 32 bits keep
    // their own pools.
    std::optional<std::vector<std::int64_t>> l_mainQuestID;
    std::vector<std::optional<KAudioManager::eSound>> lq_sounds;
    engine::Ref<engine::Camera> cam_main;

  private:
    Pool makePool(bool quest, int value);
};

// The flying icon template at "Prefabs/UI/FlyingResource" (registered when missing: an icon
// with the child image "Image" and the resource sprites "Icons/UI/Gold".."Icons/UI/Gem" when
// registered), and the canvas component on parent.
KCanvas* CreateFlyingResources(engine::GameObject* canvas);
