#pragma once
// The building-work tests' rig: a town grid (gridtest::GridRig) with a recording server
// client, the game clock, a badge on each building, and recorders installed into the
// building's seams for the length of a test (cleared again by RAII).
//
//   WorkRig rig;
//   Building* b = rig.add(3, 1, 4, 4, 2, "mine");
//   gametest::RaiseKCommEvent(KComm::KEventProductsHaverst, ...);
//   rig.fixedStep();
//   rig.calls.count("collectLabel")
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/building/building.h"
#include "base/building/building_seams.h"
#include "base/building/building_work_seams.h"
#include "client/comm/kcomm.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_time.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "net/messages/json_reader.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/support/recording_server_client.h"
#include "ui/overlay/ui_info.h"

namespace worktest {

// Installs fn into a hook for the lifetime of the guard.
template <class... Args>
class ScopedHook {
  public:
    template <class Fn>
    ScopedHook(Hook<Args...>& hook, Fn fn) : hook_(hook), token_(hook.install(std::move(fn))) {}
    ~ScopedHook() { hook_.clearIf(token_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    Hook<Args...>& hook_;
    const void* token_;
};

// What the seams were called with, in order: "name" or "name:detail".
struct CallLog {
    std::vector<std::string> list;
    std::vector<BuildingMessageRequest> messages;
    std::vector<Building*> workers;
    std::vector<std::pair<int, int>> refunds;
    void add(std::string entry) { list.push_back(std::move(entry)); }
    std::size_t count(const std::string& entry) const {
        std::size_t n = 0;
        for (const auto& e : list)
            n += e == entry;
        return n;
    }
};

// A badge with every part the building writes to, shown as its template would make it.
inline UIInfo* MakeBadge(Building& building) {
    auto* root = engine::GameObject::Create("UIInfo");
    auto* info = root->AddComponent<UIInfo>();
    auto group = [&](const char* name) {
        auto* go = engine::GameObject::Create(name, root->transform());
        return go->AddComponent<engine::CanvasGroup>();
    };
    info->groupRoot = root->AddComponent<engine::CanvasGroup>();
    info->groupInfo = group("Info");
    info->groupProgress = group("Progress");
    info->groupCollect = group("Collect");
    info->TimeLeft = engine::GameObject::Create("TimeLeft", info->groupProgress->transform())
                         ->AddComponent<engine::Text>();
    info->Progress = engine::GameObject::Create("Progress", info->groupProgress->transform())
                         ->AddComponent<engine::Slider>();
    info->Level = engine::GameObject::Create("Level", info->groupInfo->transform())
                      ->AddComponent<engine::Text>();
    info->TrainingImage = engine::GameObject::Create("Training", info->groupProgress->transform())
                              ->AddComponent<engine::Image>();
    info->CollectIcon = engine::GameObject::Create("Icon", info->groupCollect->transform())
                            ->AddComponent<engine::Image>();
    info->btn_collect = engine::GameObject::Create("Collect", info->groupCollect->transform())
                            ->AddComponent<engine::Button>();
    info->btn_full = engine::GameObject::Create("Full", info->groupCollect->transform())
                         ->AddComponent<engine::Button>();
    // As the model's loading leaves it: groups hidden.
    info->groupInfo->gameObject()->SetActive(false);
    info->groupProgress->gameObject()->SetActive(false);
    info->groupCollect->gameObject()->SetActive(false);
    info->building = &building;
    building.uiInfo = info;
    return info;
}

class WorkRig {
  public:
    explicit WorkRig(SceneType type = SceneType::Town) : grid(type) {
        KPlayerData::b_needTutorial = false;
        KPlayerData::b_canUpgradeCapitolium = false;
        engine::GameObject::Create("BETime")->AddComponent<BETime>();
    }
    ~WorkRig() {
        KPlayerData::b_needTutorial = false;
        KPlayerData::b_canUpgradeCapitolium = false;
        KPlayerData::isReconnect = false;
    }

    // A building from a town record at tile (tx, tz), with a badge.
    Building* add(int id, int level, int tx, int tz, int size, const std::string& uid,
                  const std::string& extra = "") {
        const auto [x, z] = gridtest::serverPosOf(tx, tz, size, 40, 40);
        Building* b =
            grid.ground->KBuildingAdd(gridtest::townRecord(id, level, x, z, size, uid, extra))
                .building.get();
        if (b)
            MakeBadge(*b);
        return b;
    }
    // A building being placed from the shop: no unique id, level 0, lifted.
    Building* placeNew(int id, int size) {
        const auto shop = gridtest::shopRecord(id, size);
        Building* b = grid.ground->BuildingAdd(nullptr, nullptr, nullptr, &shop).building.get();
        if (b)
            MakeBadge(*b);
        return b;
    }

    // One frame with one fixed step in it (and a 0.02 s frame).
    void fixedStep() { grid.engine.step(0.02); }
    void runFor(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.02)
            grid.engine.step(0.02);
    }

    gridtest::GridRig grid;
    gametest::RecordingServerClient server;
    CallLog calls;

  private:
    using Seams = BuildingWorkSeams;
    ScopedHook<Building&> commandShow{
        Seams::commandShow, [this](Building& b) { calls.add("commandShow:" + b.s_UniqueID); }};
    ScopedHook<> askHide{Seams::upgradeAskHide, [this] { calls.add("upgradeAskHide"); }};
    ScopedHook<const BuildingMessageRequest&> message{Seams::messageShow,
                                                      [this](const BuildingMessageRequest& r) {
                                                          calls.add("messageShow");
                                                          calls.messages.push_back(r);
                                                      }};
    ScopedHook<> modal{Seams::modalClear, [this] { calls.add("modalClear"); }};
    ScopedHook<Building*> worker{
        Seams::setWorker, [this](Building* b) {
            calls.add(b ? "setWorker:" + std::to_string(b->ID) : std::string("setWorker:none"));
            calls.workers.push_back(b);
        }};
    ScopedHook<int, int> refund{Seams::refundResource, [this](int type, int value) {
                                    calls.refunds.emplace_back(type, value);
                                }};
    ScopedHook<Building&> shipData{Seams::shipTakeData,
                                   [this](Building&) { calls.add("shipTakeData"); }};
    ScopedHook<Building&> shipId{Seams::shipSetUniqueId, [this](Building& b) {
                                     calls.add("shipSetUniqueId:" + b.s_UniqueID);
                                 }};
    ScopedHook<Building&> removeStand{Seams::removeStand,
                                      [this](Building&) { calls.add("removeStand"); }};
    ScopedHook<Building&, int> label{
        Seams::collectLabel, [this](Building& b, int amount) {
            calls.add("collectLabel:" + b.s_UniqueID + ":" + std::to_string(amount));
        }};
    ScopedHook<Building&, int> flying{
        Seams::flyingResources, [this](Building& b, int amount) {
            calls.add("flyingResources:" + b.s_UniqueID + ":" + std::to_string(amount));
        }};
    ScopedHook<Building&> stand{BuildingSeams::addStand,
                                [this](Building&) { calls.add("addStand"); }};
};

// The list of upgrades a server event carries, one per building unique id.
inline kcomm_types::List<kcomm_types::UpgradeAvailable> upgradesOf(
    const std::vector<std::string>& ids) {
    auto list = std::make_shared<std::vector<kcomm_types::UpgradeAvailable>>();
    for (const auto& id : ids) {
        KorvelinGameComm::JsonDocument doc;
        EXPECT_TRUE(doc.parse(R"({"uniqueId":")" + id + R"("})"));
        list->emplace_back(doc.root());
    }
    return list;
}

// The server's start of a construction, as the receive thread raises it.
inline void raiseStart(int buildTime, const std::string& uid, int id, int type,
                       const std::string& echo) {
    gametest::RaiseKCommEvent(KComm::KEventBuildStartConstruction, buildTime, uid, id, type, echo);
}

// The server's end of a construction, with the upgrades it makes available.
inline void raiseFinished(const std::string& uid, int model, int level,
                          const std::vector<std::string>& upgrades = {}) {
    gametest::RaiseKCommEvent(KComm::KEventConstructionFinished, uid, model, level, false, false,
                              upgradesOf(upgrades));
}

}  // namespace worktest
