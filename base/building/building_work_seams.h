#pragma once
// Seams through which a building's work (its jobs, timers and server events) reaches the
// screens, the workers, the ships and the resource counters, which are built elsewhere. Each
// is a Hook (client/hooks/hook.h) named after the call it stands for; with none installed the
// call does nothing and the building goes on with its own part.
//
// All of them are called on the main thread (the building takes its server events over to the
// main thread before it acts on them); modalClear is safe from any thread.
#include <functional>
#include <string>

#include "client/comm/kcomm_events.h"
#include "client/definitions/definition_kinds.h"
#include "client/hooks/hook.h"
#include "engine/core/signal.h"
#include "engine/render/sprite.h"

namespace engine {
class GameObject;
}
class Building;

// What the shared message box is opened with (UIDialogMessage::Show).
struct BuildingMessageRequest {
    // The button's face and action (UIDialogMessage::eButtonBehaviour): eBB_BUYWITHGEM pays
    // the missing amount with gems, eBB_CLOSE only closes the box.
    enum class Behaviour { BuyWithGem, Close };
    std::string message;
    std::string buttonText;
    std::string title;
    Behaviour behaviour = Behaviour::Close;
    engine::GameObject* sender = nullptr;
    // [resource type, amount] per missing resource: the box's price rows.
    kcomm_types::MissingResources prices;
};

struct BuildingWorkSeams {
    // UICommand::Show(building): shows the command bar for the building.
    static inline Hook<Building&> commandShow;
    // UIDialogUpgradeAsk::Hide(): closes the upgrade dialog.
    static inline Hook<> upgradeAskHide;
    // UIDialogMessage::Show(message, button text, title, behaviour, sender, price rows).
    static inline Hook<const BuildingMessageRequest&> messageShow;
    // UIDialogMessage::isModalShow = false: no modal panel is open any more (any thread).
    static inline Hook<> modalClear;
    // BEWorkerManager::instance->SetWorker(building), or SetWorker(none) with nullptr.
    static inline Hook<Building*> setWorker;
    // connections += KResources::KEventCapUpgrade.subscribe(handler): the player's level-up
    // lets the town hall be upgraded. The handler may run on any thread.
    static inline Hook<engine::Connections&, std::function<void()>> subscribeCapUpgrade;
    // icon = KResourceIcons::getIcon(type): the icon of a resource.
    static inline Hook<PayType, engine::SpritePtr&> resourceIcon;
    // KResources::Get(type)->ChangeTo(target + value): a refund reaches a resource counter.
    static inline Hook<int, int> refundResource;
    // The airship's Ship: building.l_shipData = its ship records, and its unit display hidden.
    static inline Hook<Building&> shipTakeData;
    // The airship's Ship takes building.s_UniqueID when its construction finished.
    static inline Hook<Building&> shipSetUniqueId;
    // Building::removeStand: the construction scaffold goes (MoveOut, at once).
    static inline Hook<Building&> removeStand;
    // A harvest label over the building: UIInGame::AddInGameUI(prefUICollect, building,
    // (0, 1.5, 0)), its text the amount as "#,##0", started by UICollect::Init((0, 1, 0)).
    static inline Hook<Building&, int> collectLabel;
    // go_Canvas->StartFlyingResources(s_UniqueID, position, amount): flying resource icons.
    static inline Hook<Building&, int> flyingResources;
};
