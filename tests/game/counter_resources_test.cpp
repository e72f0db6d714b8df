// The resource counters: binding to the overlay by path and to the resource kinds, the user
// record handed from the receive thread to the main thread's step, the level-up fill, the
// town-hall check on the main thread, the lookups and the icon cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/definitions/tb_database.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/services/be_util.h"
#include "engine/core/resources.h"
#include "engine/ui/graphic.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/base_scene_builder.h"
#include "ui/counters/be_number.h"
#include "ui/counters/k_resource_icons.h"
#include "ui/counters/k_resources.h"

namespace {

// Exercises the resource counters on a built overlay scene and a town rig, playing both threads by
// hand. A record goes through ResourcesHook on a second thread, which changes KPlayerData at once
// and marks a refresh; a call to KResources::updateResources then stands for the main thread's
// step and moves the counters. Most of the state is static, so the fixture resets it around each
// test. The player data must be set before initResources, which takes the counters' first values
// from it.
KPlayerResources startResources() {
    KPlayerResources r;
    r.i_level = 3;
    r.f_currentXP = 50;
    r.f_maxXP = 100;
    r.i_gold = 1200;
    r.i_gold_max = 4800;
    r.i_wood = 300;
    r.i_wood_max = 1000;
    r.i_stone = 0;
    r.i_stone_max = 0;
    r.i_iron = 2000;
    r.i_iron_max = 2000;
    r.i_gem = 40;
    return r;
}

// A server record: level, experience (start, current, max), gold and its limit, gems.
std::shared_ptr<const User> record(int level, int startXP, int currentXP, int maxXP, int gold,
                                   int goldMax, int gem, bool canUpgradeCapitolium = false) {
    // Experience is passed in as totals; the player data keeps it relative to StartXP, so tests
    // read back differences and not these numbers.
    auto user = std::make_shared<User>();
    user->CurrentLvl = level;
    user->StartXP = startXP;
    user->CurrentXP = currentXP;
    user->MaxXP = maxXP;
    user->UserGold = std::make_shared<const User::Gold>(gold, goldMax);
    // Wood, stone and iron are fixed, and differ from startResources (iron 2500 against 2000), so
    // a test can tell that the record was taken over.
    user->UserWood = std::make_shared<const User::Wood>(500, 1000);
    user->UserStone = std::make_shared<const User::Stone>(70, 90);
    user->UserIron = std::make_shared<const User::Iron>(2500, 3000);
    user->Gem = gem;
    user->attackCost = 150;
    user->CanUpgradeCapitolium = canUpgradeCapitolium;
    return user;
}

// Runs resourcesChanged as the dispatcher does: on another thread.
void deliverFromReceiveThread(const std::shared_ptr<const User>& user) {
    // The lambda holds its own shared pointer, so the record stays alive for as long as the thread
    // uses it.
    std::thread receive([user] { ResourcesHook::resourcesChanged.call(user); });
    // Joining before returning orders the hook's writes before the test's checks, which then read
    // the shared state without a race.
    receive.join();
}

// Looks the object up anew on each call. A missing object or Text gives "<missing>", so a wrong
// path fails a comparison with a readable value instead of dereferencing null.
std::string textAt(const std::string& path) {
    engine::GameObject* go = BEUtil::GetObject(path);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<missing>";
}

// The result -1 lies outside the range of a fill amount, so a missing Image cannot pass for an
// empty bar, which is 0.
float fillAt(const std::string& path) {
    engine::GameObject* go = BEUtil::GetObject(path);
    auto* image = go ? go->GetComponent<engine::Image>() : nullptr;
    return image ? image->fillAmount() : -1.0F;
}

// Steps until no counter is changing (at most `limit` steps).
void stepUntilSettled(int limit = 200) {
    // The step comes before the check, so a pending refresh is taken up in the first round.
    // Running into the limit reports nothing here; the caller's assertions then see the unfinished
    // values.
    for (int i = 0; i < limit; ++i) {
        KResources::updateResources();
        bool changing = false;
        // A counter that is null counts as settled.
        for (const auto& c : {KResources::Exp, KResources::Gold, KResources::Wood,
                              KResources::Stone, KResources::Iron, KResources::Gem})
            changing = changing || (c && c->InChange());
        // Resting counters are not enough: a level-up whose bar has just reached full, or a record
        // not yet applied, would set them moving again in the next step.
        if (!changing && !KResources::levelUP && !KResources::b_canRefresh)
            return;
    }
}

// Static state outlives a test, so it is cleared on both sides: on entry against what other tests
// in the process left, on exit for those that follow.
class CounterResourcesTest : public ::testing::Test {
  protected:
    // The starting resources go in after the resets. initResources is left to each test, so that a
    // test can first add a database or change the town.
    void SetUp() override {
        KPlayerData::resetForTests();
        KResources::resetForTests();
        KResourceIcons::resetForTests();
        KPlayerData::resources.set(startResources());
        gametest::BuildBaseScene();
        token_ = ResourcesHook::resourcesChanged.install(&KResources::resourcesChanged);
    }
    // The hook is removed first, so no record can arrive at counters that are being reset.
    void TearDown() override {
        ResourcesHook::resourcesChanged.clearIf(token_);
        KResources::resetForTests();
        KResourceIcons::resetForTests();
        KPlayerData::resetForTests();
    }

    // A member, so the town rig exists before SetUp runs and is still there during TearDown.
    gridtest::GridRig rig{SceneType::Town};
    // Identifies the handler installed in SetUp; TearDown passes it to clearIf.
    const void* token_ = nullptr;
};

TEST_F(CounterResourcesTest, InitBindsTheOverlayByPathFromThePlayerData) {
    KResources::initResources();

    EXPECT_EQ(textAt("PanelOverlay/LabelExp/Level"), "3");
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/LabelExp/Fill"), 0.5F);
    EXPECT_FLOAT_EQ(KResources::lastMaxXP, 100.0F);
    struct Case {
        const char* label;
        std::shared_ptr<BENumber> counter;
        std::string text;
        float fill;
    };
    // Fill is amount / limit: 1200 / 4800 = 0.25 and 300 / 1000 = 0.3. Stone has a limit of 0,
    // where the division has no value, and must read 0. The texts are those written by
    // initResources, without a thousands separator; once a refresh has run, the same gold reads
    // "1,200".
    const Case cases[] = {
        {"LabelGold", KResources::Gold, "1200", 0.25F},
        {"LabelWood", KResources::Wood, "300", 0.3F},
        {"LabelStone", KResources::Stone, "0", 0.0F},
        {"LabelIron", KResources::Iron, "2000", 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string base = std::string("PanelOverlay/ResourcePanel/") + c.label;
        ASSERT_TRUE(c.counter);
        EXPECT_EQ(c.counter->Type(), BENumber::IncType::VALUE);
        EXPECT_EQ(textAt(base + "/Text"), c.text);
        EXPECT_FLOAT_EQ(fillAt(base + "/Fill"), c.fill);
        EXPECT_FALSE(c.counter->InChange());
    }
    // The gems start at 0 and count up to the gem count on the first refresh.
    ASSERT_TRUE(KResources::Gem);
    EXPECT_EQ(KResources::Gem->Current(), 0);
    EXPECT_EQ(KResources::Gem->Max(), 40);
    EXPECT_EQ(textAt("PanelOverlay/ResourceGem/LabelGem/Text"), "0");
    // Setting the flag by hand stands for a record with unchanged values: the gems move from 0 to
    // 40 while the experience bar stays at 0.5.
    KResources::b_canRefresh = true;
    stepUntilSettled();
    EXPECT_EQ(textAt("PanelOverlay/ResourceGem/LabelGem/Text"), "40");
    EXPECT_EQ(textAt("PanelOverlay/ResourcePanel/LabelGold/Text"), "1,200");
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/LabelExp/Fill"), 0.5F);
}

TEST_F(CounterResourcesTest, TheResourceKindsPayThroughTheirCounters) {
    auto* db = engine::GameObject::Create("Database")->AddComponent<TBDatabase>();
    db->Pays.resize(kPayTypeCount);
    // Slot 0 stays null, since kind 0 has no counter.
    for (int i = 1; i < kPayTypeCount; ++i) {
        db->Pays[i] = std::make_shared<PayDef>();
        db->Pays[i]->ID = i;
    }
    TBDatabase::instance = db;
    // The definitions are in place before this call, after which each one's Number is expected to
    // be the counter of its kind.
    KResources::initResources();

    for (PayType type :
         {PayType::GOLD, PayType::WOOD, PayType::STONE, PayType::IRON, PayType::GEM}) {
        const auto def = TBDatabase::GetPayDef(static_cast<int>(type));
        ASSERT_TRUE(def);
        // Compares pointers: the definition and KResources must share one counter, or a payment
        // made through the definition would not show in the overlay.
        EXPECT_EQ(def->Number, KResources::Get(type)) << static_cast<int>(type);
    }
    // Paying takes the price off the target and the gold counter glides there.
    PayCounter& gold = *TBDatabase::GetPayDef(static_cast<int>(PayType::GOLD))->Number;
    // 1200 - 200 = 1000. The price comes off the target and not off the shown amount, which lags
    // behind while the counter glides.
    gold.ChangeTo(gold.GetTarget() - 200);
    stepUntilSettled();
    EXPECT_EQ(KResources::Gold->Current(), 1000);
    EXPECT_EQ(textAt("PanelOverlay/ResourcePanel/LabelGold/Text"), "1,000");
    // Cleared here because the fixture's TearDown does not touch the database pointer, which is
    // static.
    TBDatabase::instance.reset();
}

TEST_F(CounterResourcesTest, ARecordFromTheReceiveThreadReachesTheCountersOnTheNextStep) {
    KResources::initResources();
    deliverFromReceiveThread(record(3, 1000, 1080, 1200, 3000, 6000, 55));

    const auto r = KPlayerData::resources.get();
    EXPECT_EQ(r->i_level, 3);
    // Counted from the start of the level: 1080 - 1000 = 80 of 1200 - 1000 = 200.
    EXPECT_FLOAT_EQ(r->f_currentXP, 80);
    EXPECT_FLOAT_EQ(r->f_maxXP, 200);
    EXPECT_EQ(r->i_gold, 3000);
    EXPECT_EQ(r->i_gold_max, 6000);
    EXPECT_EQ(r->i_wood, 500);
    EXPECT_EQ(r->i_stone_max, 90);
    EXPECT_EQ(r->i_iron, 2500);
    EXPECT_EQ(r->i_gem, 55);
    EXPECT_EQ(r->i_attackCost, 150);
    EXPECT_TRUE(KResources::b_canRefresh);
    EXPECT_FALSE(KResources::willLevelUP) << "same level";
    EXPECT_EQ(KResources::Gold->Target(), 1200) << "the counters wait for the main thread";
    EXPECT_FALSE(KResources::Gold->InChange());

    // One step takes the flag and sets the new limit and target together; the shown amount still
    // has to travel from 1200 to 3000.
    KResources::updateResources();
    EXPECT_FALSE(KResources::b_canRefresh);
    EXPECT_EQ(KResources::Gold->Max(), 6000);
    EXPECT_EQ(KResources::Gold->Target(), 3000);
    EXPECT_TRUE(KResources::Gold->InChange());
    stepUntilSettled();
    EXPECT_EQ(textAt("PanelOverlay/ResourcePanel/LabelGold/Text"), "3,000");
    EXPECT_EQ(textAt("PanelOverlay/ResourcePanel/LabelIron/Text"), "2,500");
    EXPECT_EQ(textAt("PanelOverlay/ResourceGem/LabelGem/Text"), "55");
    // 80 / 200 = 0.4 for experience, and 3000 / 6000 = 0.5 for gold below.
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/LabelExp/Fill"), 0.4F);
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/ResourcePanel/LabelGold/Fill"), 0.5F);
}

TEST_F(CounterResourcesTest, AFullStorageShowsItsLimit) {
    KResources::initResources();
    // More gold than the storage holds (the server's amount is kept, the bar stops full).
    deliverFromReceiveThread(record(3, 0, 50, 100, 9000, 6000, 40));
    stepUntilSettled();
    // The cut to the limit happens on the counter's side: the player data still says 9000 while
    // the text stops at 6,000.
    EXPECT_EQ(KPlayerData::resources.get()->i_gold, 9000);
    EXPECT_EQ(textAt("PanelOverlay/ResourcePanel/LabelGold/Text"), "6,000");
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/ResourcePanel/LabelGold/Fill"), 1.0F);
}

// Follows the two flags in order: the delivery sets willLevelUP, the next step sets levelUP, and
// the step after the bar has reached 1 clears both and writes the new level.
TEST_F(CounterResourcesTest, ALevelUpFillsTheBarThenRestartsItAtTheNewLevel) {
    KResources::initResources();
    // Level 4: 30 of 200 into the new level.
    deliverFromReceiveThread(record(4, 100, 130, 300, 1200, 4800, 40));
    EXPECT_TRUE(KResources::willLevelUP) << "due";
    EXPECT_FALSE(KResources::levelUP);

    KResources::updateResources();
    EXPECT_TRUE(KResources::levelUP) << "filling";
    // While filling, the bar aims at 1 and not at the new level's share of 30 / 200.
    EXPECT_EQ(KResources::Exp->Target(), 1.0);
    EXPECT_EQ(textAt("PanelOverlay/LabelExp/Level"), "3") << "the old level while it fills";

    // A record of the same level while the bar fills does not turn the bar back.
    deliverFromReceiveThread(record(4, 100, 140, 300, 1200, 4800, 40));
    KResources::updateResources();
    EXPECT_EQ(KResources::Exp->Target(), 1.0);

    int steps = 0;
    // The exact comparison relies on the counter ending precisely on its target; the bound of 100
    // stops the loop if it does not arrive.
    while (KResources::Exp->Current() != 1.0 && steps < 100) {
        KResources::updateResources();
        ++steps;
    }
    ASSERT_EQ(KResources::Exp->Current(), 1.0) << "the bar reached full";
    EXPECT_TRUE(KResources::levelUP);
    EXPECT_EQ(textAt("PanelOverlay/LabelExp/Level"), "3");

    // Reaching full and finishing are separate steps, so the level text and the restart wait for
    // this one.
    KResources::updateResources();  // done
    EXPECT_FALSE(KResources::levelUP);
    EXPECT_FALSE(KResources::willLevelUP);
    EXPECT_EQ(textAt("PanelOverlay/LabelExp/Level"), "4");
    EXPECT_FLOAT_EQ(KResources::lastMaxXP, 200.0F);
    // Tested as below 0.05 and not as equal to 0, because the step that restarts the bar may also
    // move it.
    EXPECT_LT(KResources::Exp->Current(), 0.05) << "restarted from 0";
    // The target comes from the second record, (140 - 100) / (300 - 100) = 0.2; the first would
    // have given 0.15.
    EXPECT_DOUBLE_EQ(KResources::Exp->Target(), 0.2);
    stepUntilSettled();
    EXPECT_FLOAT_EQ(fillAt("PanelOverlay/LabelExp/Fill"), 0.2F);
    EXPECT_EQ(textAt("PanelOverlay/LabelExp/Level"), "4");
}

TEST_F(CounterResourcesTest, TheTownHallIsLookedForOnTheMainThread) {
    struct Case {
        const char* name;
        bool townHall;
        int level;
        bool canUpgrade;
        // How often KEventCapUpgrade is expected. It is raised for a town hall even when the
        // upgrade is not allowed; the permission itself is carried by the flag.
        int events;
        bool flag;
        bool willLevelUp;
    };
    // The player starts at level 3, so 4 is a level-up, 3 the same level and 2 a step down.
    const Case cases[] = {
        {"level-up, town hall, may upgrade", true, 4, true, 1, true, true},
        {"level-up, town hall, may not upgrade", true, 4, false, 1, false, true},
        {"level-up, no town hall", false, 4, true, 0, false, true},
        {"same level, town hall", true, 3, true, 0, false, false},
        {"lower level, town hall", true, 2, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what SetUp prepares once per test is renewed here for
        // each case.
        KResources::resetForTests();
        KPlayerData::resources.set(startResources());
        KPlayerData::b_canUpgradeCapitolium = false;
        // Walks a copy of the list, so that deleting buildings cannot disturb the iteration.
        for (const auto& entry : std::vector(rig.ground->Buildings))
            rig.ground->BuildingDelete(entry);
        if (c.townHall) {
            ASSERT_TRUE(
                rig.ground->KBuildingAdd(gridtest::townRecord(0, 1, 0, 4, 4, "th")).building);
        }
        KResources::initResources();

        const auto mainThread = std::this_thread::get_id();
        int events = 0;
        bool onMainThread = true;
        // Declared after the variables that the handler captures by reference, so it is destroyed
        // before them.
        engine::Connection subscription = KResources::KEventCapUpgrade.subscribe([&] {
            ++events;
            // Once a call has come from another thread, the value stays false for the rest of the
            // case.
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        });
        deliverFromReceiveThread(record(c.level, 0, 10, 100, 1200, 4800, 40, c.canUpgrade));
        EXPECT_EQ(events, 0) << "nothing is raised on the receive thread";
        EXPECT_FALSE(KPlayerData::b_canUpgradeCapitolium);
        EXPECT_EQ(KResources::willLevelUP, c.willLevelUp);

        KResources::updateResources();
        EXPECT_EQ(events, c.events);
        EXPECT_TRUE(onMainThread);
        EXPECT_EQ(KPlayerData::b_canUpgradeCapitolium, c.flag);
        EXPECT_EQ(KResources::levelUP, c.willLevelUp) << "the fill starts either way";
        KResources::updateResources();
        EXPECT_EQ(events, c.events) << "one check per record";
    }
}

TEST_F(CounterResourcesTest, Lookups) {
    KResources::initResources();
    struct Case {
        int type;
        std::string name;
        std::shared_ptr<BENumber> counter;
    };
    // 0, 6 and -1 lie just outside the kinds 1 to 5 and give an empty name and no counter instead
    // of failing.
    const Case cases[] = {{0, "", nullptr},
                          {1, "Gold", KResources::Gold},
                          {2, "Wood", KResources::Wood},
                          {3, "Stone", KResources::Stone},
                          {4, "Iron", KResources::Iron},
                          {5, "Gem", KResources::Gem},
                          {6, "", nullptr},
                          {-1, "", nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(KResources::getResrourceNameByType(c.type), c.name) << c.type;
        EXPECT_EQ(KResources::Get(static_cast<PayType>(c.type)), c.counter) << c.type;
    }
    // The match is case-sensitive and in lower case, so a name from getResrourceNameByType, such
    // as "Gold", does not convert back and gives -1.
    for (const auto& [text, type] : std::vector<std::pair<std::string, int>>{{"gold", 1},
                                                                             {"wood", 2},
                                                                             {"stone", 3},
                                                                             {"iron", 4},
                                                                             {"gem", 5},
                                                                             {"Gold", -1},
                                                                             {"", -1},
                                                                             {"elixir", -1}})
        EXPECT_EQ(KResources::getResourceByString(text), type) << text;
    // Runs past both ends of the four producing ids, so an id between them, such as 4 or 6, is
    // shown to give NONE as well.
    for (int id = -1; id <= 30; ++id) {
        const PayType expected = id == 3   ? PayType::GOLD
                                 : id == 5 ? PayType::WOOD
                                 : id == 7 ? PayType::STONE
                                 : id == 9 ? PayType::IRON
                                           : PayType::NONE;
        EXPECT_EQ(KResources::getResourceByBuildingID(id), expected) << id;
    }

    // Moves the target directly, with no record and no step in between.
    KResources::updateResource(PayType::WOOD, 800);
    EXPECT_EQ(KResources::Wood->Target(), 800);
    KResources::updateResource(PayType::NONE, 5);  // ignored
    // Experience is counted as a share of the level and not in points, so full is 1.0.
    KResources::updateXPFull();
    EXPECT_EQ(KResources::Exp->Target(), 1.0);
    EXPECT_EQ(KResources::Exp->Max(), 1.0);
}

TEST_F(CounterResourcesTest, ResourceIconsAreLoadedOnceBuildingIconsEveryTime) {
    // Indexed by the numeric PayType; slot 0 is a placeholder that the loops, starting at 1, do
    // not read.
    const char* paths[] = {nullptr,          "Icons/UI/Gold", "Icons/UI/Wood",
                           "Icons/UI/Stone", "Icons/UI/Iron", "Icons/UI/Gem"};
    std::vector<engine::SpritePtr> first(kPayTypeCount);
    for (int t = 1; t < kPayTypeCount; ++t)
        engine::Resources::RegisterNamedAsset(paths[t], "sprite");
    for (int t = 1; t < kPayTypeCount; ++t) {
        first[t] = KResourceIcons::getIcon(static_cast<PayType>(t));
        ASSERT_TRUE(first[t]) << paths[t];
        EXPECT_EQ(first[t]->path, paths[t]);
    }
    EXPECT_FALSE(KResourceIcons::getIcon(PayType::NONE));
    EXPECT_FALSE(KResourceIcons::getIcon(PayType::MAX));
    // Registered anew: the cached icons stay.
    for (int t = 1; t < kPayTypeCount; ++t) {
        engine::Resources::RegisterNamedAsset(paths[t], "sprite");
        EXPECT_EQ(KResourceIcons::getIcon(static_cast<PayType>(t)), first[t]);
    }

    engine::Resources::RegisterNamedAssetPrefix("Icons/Building", "sprite");
    // The path is made of the id and the level: 12 and 3 give "12/lvl3". The BW lookup puts a "bw"
    // folder between the two.
    const auto icon = KResourceIcons::getBuildingIcon(12, 3);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->path, "Icons/Building/12/lvl3");
    const auto bw = KResourceIcons::getBuildingIconBW(12, 3);
    ASSERT_TRUE(bw);
    EXPECT_EQ(bw->path, "Icons/Building/12/bw/lvl3");
    // The prefix gives way to a single path, so the lookup below can succeed only through the new
    // registration; a kept icon would still equal the first one.
    engine::Resources::Unregister("Icons/Building");
    engine::Resources::RegisterNamedAsset("Icons/Building/12/lvl3", "sprite");
    const auto again = KResourceIcons::getBuildingIcon(12, 3);
    ASSERT_TRUE(again);
    EXPECT_NE(again, icon) << "loaded anew";
}

}  // namespace
