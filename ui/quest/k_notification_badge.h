#pragma once
// KNotificationBadge: the badge on the town's quest button counting the side quests finished
// since the quest dialog was last opened. The town hands it the count every fixed step
// (KCommManager::getQuestNotificationCount, while a connection manager exists). Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

class KNotificationBadge : public engine::Component {
  public:
    // The badge of the loaded town.
    static inline engine::Ref<KNotificationBadge> instance;

    engine::Ref<engine::Text> txtValue;

    // Above 0: the badge shows with the count; 0: a shown badge hides.
    void setBadgeValue(int count);

    void Awake() override;
    void OnDestroy() override;
};
