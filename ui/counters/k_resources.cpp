/*
 * Carries the server's user record into the town's resource counters across two threads.
 * resourcesChanged stores the values in KPlayerData and raises flags; updateResources, on the main
 * thread, takes those flags, retargets the counters and advances them one step. A higher level
 * takes a detour: the experience bar first fills to 1, and only then do the bar and the level text
 * take the new values. Until initResources has run there are no counters, and updates skip them.
 */
#include "ui/counters/k_resources.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/definitions/tb_database.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_util.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "ui/counters/be_number.h"

namespace {

constexpr const char* kExpFill = "PanelOverlay/LabelExp/Fill";
constexpr const char* kLevelText = "PanelOverlay/LabelExp/Level";
constexpr const char* kGemText = "PanelOverlay/ResourceGem/LabelGem/Text";
constexpr const char* kGemFill = "PanelOverlay/ResourceGem/LabelGem/Fill";

// A path that finds no object gives null, which BENumber's bind methods accept, so a counter works
// without its overlay part.
template <class T>
T* componentAt(const std::string& path) {
    engine::GameObject* go = BEUtil::GetObject(path);
    return go ? go->GetComponent<T>() : nullptr;
}

std::string labelPath(const char* label, const char* part) {
    return std::string("PanelOverlay/ResourcePanel/") + label + "/" + part;
}

// Both values count from the start of the level: a record with StartXP 1000, CurrentXP 1250 and
// MaxXP 2000 is stored as 250 of 1000 and gives 0.25.
double xpFraction(const KPlayerResources& r) {
    return r.f_maxXP == 0.0F ? 0.0 : static_cast<double>(r.f_currentXP) / r.f_maxXP;
}

std::shared_ptr<BENumber> makeResource(const char* label, int amount, int limit) {
    auto counter = std::make_shared<BENumber>(BENumber::IncType::VALUE, 0.0, limit, amount);
    counter->AddUIText(componentAt<engine::Text>(labelPath(label, "Text")));
    counter->AddUIImage(componentAt<engine::Image>(labelPath(label, "Fill")));
    return counter;
}

void bindPayDef(PayType type, const std::shared_ptr<BENumber>& counter) {
    if (auto def = TBDatabase::GetPayDef(static_cast<int>(type)))
        def->Number = counter;
}

}  // namespace

void KResources::installHook() {
    ResourcesHook::resourcesChanged.install(&resourcesChanged);
}

void KResources::initResources() {
    const auto r = KPlayerData::resources.get();

    Exp = std::make_shared<BENumber>(BENumber::IncType::VALUE, 0.0, 1.0, xpFraction(*r));
    Exp->AddUIImage(componentAt<engine::Image>(kExpFill));
    lastMaxXP = r->f_maxXP;
    Level = componentAt<engine::Text>(kLevelText);
    if (engine::Text* level = Level.get())
        level->setText(std::to_string(r->i_level));

    Gold = makeResource("LabelGold", r->i_gold, r->i_gold_max);

    // No gem limit is kept here, so the amount itself is the maximum. The counter starts at 0 and
    // climbs at the first refresh: with 40 gems the text runs from 0 to 40 and the fill ends at 1.
    Gem = std::make_shared<BENumber>(BENumber::IncType::VALUE, 0.0, r->i_gem, 0.0);
    Gem->AddUIText(componentAt<engine::Text>(kGemText));
    Gem->AddUIImage(componentAt<engine::Image>(kGemFill));

    Iron = makeResource("LabelIron", r->i_iron, r->i_iron_max);
    Wood = makeResource("LabelWood", r->i_wood, r->i_wood_max);
    Stone = makeResource("LabelStone", r->i_stone, r->i_stone_max);

    bindPayDef(PayType::GOLD, Gold);
    bindPayDef(PayType::WOOD, Wood);
    bindPayDef(PayType::STONE, Stone);
    bindPayDef(PayType::IRON, Iron);
    bindPayDef(PayType::GEM, Gem);
}

void KResources::resourcesChanged(const std::shared_ptr<const User>& userdata) {
    if (!userdata)
        return;
    const User& user = *userdata;
    // The comparison must come before the update below, which overwrites the stored level;
    // afterwards a level-up could no longer be seen.
    if (user.CurrentLvl > KPlayerData::resources.get()->i_level) {
        willLevelUP = true;
        // Whether the base has a town hall is asked of the grid on the main thread.
        pendingCapitolium_ = user.CanUpgradeCapitolium ? 1 : 0;
    }
    KPlayerData::resources.update([&user](const KPlayerResources& previous) {
        KPlayerResources next = previous;
        next.i_level = user.CurrentLvl;
        next.i_attackCost = user.attackCost;
        next.f_currentXP = static_cast<float>(user.CurrentXP - user.StartXP);
        next.f_maxXP = static_cast<float>(user.MaxXP - user.StartXP);
        // A resource the record does not carry keeps its last values.
        if (user.UserGold) {
            next.i_gold = user.UserGold->CurrentValue;
            next.i_gold_max = user.UserGold->MaxValue;
        }
        if (user.UserWood) {
            next.i_wood = user.UserWood->CurrentValue;
            next.i_wood_max = user.UserWood->MaxValue;
        }
        if (user.UserIron) {
            next.i_iron = user.UserIron->CurrentValue;
            next.i_iron_max = user.UserIron->MaxValue;
        }
        if (user.UserStone) {
            next.i_stone = user.UserStone->CurrentValue;
            next.i_stone_max = user.UserStone->MaxValue;
        }
        next.i_gem = user.Gem;
        return next;
    });
    // Set last, so a main-thread step that sees the flag also finds the new values and a due
    // level-up.
    b_canRefresh = true;
}

void KResources::applyPendingCapitolium() {
    // The exchange takes and clears the request in one step, so it is handled once and a newer one
    // is not wiped. Without a grid or a town hall the request is dropped, not kept for later.
    const int pending = pendingCapitolium_.exchange(-1);
    if (pending < 0)
        return;
    BEGround* ground = BEGround::instance();
    if (!ground || ground->GetBuildingCount(Building::CAPITOLIUM) < 1)
        return;
    // Stored before the signal so that handlers read the new flag; the signal goes out for 0 as
    // well as 1.
    KPlayerData::b_canUpgradeCapitolium = pending == 1;
    KEventCapUpgrade.raise();
}

void KResources::refreshResrouces() {
    const auto r = KPlayerData::resources.get();
    if (Exp) {
        // While a level-up is due the bar is only sent to 1; the new fraction waits in
        // KPlayerData, as retargeting to it now would stop the fill short.
        if (willLevelUP) {
            levelUP = true;
            updateXPFull();
        } else if (!levelUP) {
            Exp->MaxSet(1.0);
            Exp->ChangeTo(xpFraction(*r), false);
        }
    }
    const auto apply = [](const std::shared_ptr<BENumber>& counter, int amount, int limit) {
        if (!counter)
            return;
        // The limit goes first because ChangeTo clamps to it: with a limit rising from 5000 to
        // 8000, an amount of 6000 would otherwise stop at 5000.
        counter->MaxSet(limit);
        counter->ChangeTo(amount, false);
    };
    apply(Gold, r->i_gold, r->i_gold_max);
    apply(Wood, r->i_wood, r->i_wood_max);
    apply(Iron, r->i_iron, r->i_iron_max);
    apply(Stone, r->i_stone, r->i_stone_max);
    apply(Gem, r->i_gem, r->i_gem);
}

void KResources::updateResources() {
    applyPendingCapitolium();
    // Cleared before the refresh, so a record arriving meanwhile sets it again for the next step.
    if (b_canRefresh.exchange(false))
        refreshResrouces();
    // The exact comparison holds because BENumber::End assigns the target itself. Counters advance
    // further down, so a bar that fills in this step is noticed in the next.
    if (levelUP && Exp && Exp->Current() == 1.0) {
        const auto r = KPlayerData::resources.get();
        willLevelUP = false;
        levelUP = false;
        Exp->MaxSet(1.0);
        Exp->ChangeTo(xpFraction(*r), true);
        lastMaxXP = r->f_maxXP;
        if (engine::Text* level = Level.get())
            level->setText(std::to_string(r->i_level));
    }
    for (const auto* counter : {&Exp, &Gold, &Wood, &Iron, &Stone, &Gem})
        if (*counter)
            (*counter)->Update();
}

std::shared_ptr<BENumber> KResources::Get(PayType type) {
    switch (type) {
        case PayType::GOLD:
            return Gold;
        case PayType::WOOD:
            return Wood;
        case PayType::STONE:
            return Stone;
        case PayType::IRON:
            return Iron;
        case PayType::GEM:
            return Gem;
        default:
            return nullptr;
    }
}

// Moves only the counter; KPlayerData stays as it is, so the next refresh steers back to the
// stored amount.
void KResources::updateResource(PayType type, int value) {
    if (auto counter = Get(type))
        counter->ChangeTo(value, false);
}

std::string KResources::getResrourceNameByType(int type) {
    switch (type) {
        case 1:
            return "Gold";
        case 2:
            return "Wood";
        case 3:
            return "Stone";
        case 4:
            return "Iron";
        case 5:
            return "Gem";
        default:
            return {};
    }
}

// Matches lower-case names exactly and uses the same numbers as getResrourceNameByType, whose
// capitalised names give -1 here.
int KResources::getResourceByString(const std::string& text) {
    if (text == "gold")
        return 1;
    if (text == "wood")
        return 2;
    if (text == "stone")
        return 3;
    if (text == "iron")
        return 4;
    if (text == "gem")
        return 5;
    return -1;
}

PayType KResources::getResourceByBuildingID(int type) {
    switch (type) {
        case Building::GOLD_MINE:
            return PayType::GOLD;
        case Building::LUMBER_MILL:
            return PayType::WOOD;
        case Building::QUARRY:
            return PayType::STONE;
        case Building::IRONWORKS:
            return PayType::IRON;
        default:
            return PayType::NONE;
    }
}

void KResources::updateXPFull() {
    if (!Exp)
        return;
    Exp->MaxSet(1.0);
    Exp->ChangeTo(1.0, false);
}

void KResources::resetForTests() {
    Exp.reset();
    Level.reset();
    Gold.reset();
    Gem.reset();
    Iron.reset();
    Wood.reset();
    Stone.reset();
    b_canRefresh = false;
    lastMaxXP = 0.0F;
    levelUP = false;
    willLevelUP = false;
    b_canUpdate = false;
    pendingCapitolium_ = -1;
    KEventCapUpgrade.clear();
}
