#pragma once
// What the quest tests share: quest records written as the server sends them, the quest
// screens on a canvas with its flying icons, and the town's HUD for the quest badge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/town/town_hud.h"
#include "client/records/ranking_quest_records.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/grid_support.h"
#include "ui/flying/k_canvas.h"
#include "ui/quest/quest_dialogs.h"

namespace questtest {

using MainQuest = KQuestData::MainQuest;

struct Side {
    int id = 1;
    int current = 0;
    int target = 10;
    bool collected = false;
    std::uint64_t completed = 0;
    int reward = 25;
    std::string desc = "Collect gold";
};

// A side quest that is done and claimed, done and not claimed, or open.
inline Side claimed(int id) {
    return {id,
            10,
            10,
            true,
            1700000000 + static_cast<std::uint64_t>(id),
            25,
            "Done " + std::to_string(id)};
}
inline Side unclaimed(int id) {
    return {id,
            10,
            10,
            false,
            1700000000 + static_cast<std::uint64_t>(id),
            30,
            "Ready " + std::to_string(id)};
}
inline Side openSide(int id) {
    return {id, 3, 10, false, 0, 40, "Open " + std::to_string(id)};
}

inline std::string sideJson(const Side& s) {
    return "{\"sideQuestId\":" + std::to_string(s.id) +
           ",\"currentValue\":" + std::to_string(s.current) +
           ",\"targetValue\":" + std::to_string(s.target) +
           ",\"collected\":" + (s.collected ? "1" : "0") +
           ",\"completedTime\":" + std::to_string(s.completed) +
           ",\"rewardType\":5,\"rewardValue\":" + std::to_string(s.reward) +
           ",\"sideQuestDesc\":\"" + s.desc + "\"}";
}

inline MainQuest mainQuest(std::int64_t id, const std::string& name,
                           const std::vector<Side>& sides) {
    std::string list;
    for (const Side& s : sides)
        list += (list.empty() ? "" : ",") + sideJson(s);
    return gridtest::parse<MainQuest>("{\"mainQuestId\":" + std::to_string(id) +
                                      ",\"mainQuestName\":\"" + name + "\",\"sideQuests\":[" +
                                      list + "]}");
}

inline std::shared_ptr<const MainQuest> shared(MainQuest quest) {
    return std::make_shared<const MainQuest>(std::move(quest));
}

inline std::shared_ptr<const KQuestData> questData(std::vector<MainQuest> quests) {
    auto data = std::make_shared<KQuestData>();
    data->l_mainQuests = std::make_shared<const std::vector<MainQuest>>(std::move(quests));
    return data;
}

// "Canvas" with the HUD, the flying icons and the quest screens, as the town builds them.
inline engine::GameObject* makeQuestCanvas() {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    CreateTownHud(canvas->transform());
    CreateFlyingResources(canvas);
    CreateQuestScreens(canvas->transform());
    return canvas;
}

}  // namespace questtest
