// A building's work: Upgrade's results and what it starts, the start of construction per kind
// of building, the end and the cancellation of a job, the local removal and its gem price,
// paying and refunding, the harvest, the per-frame timers and badge, the restart when focus
// comes back with a timer run out, and the town hall's arrow after a level-up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/building/building_templates.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/definitions/tb_database.h"
#include "engine/core/scene_manager.h"
#include "tests/game/building_work_support.h"

namespace {

using gametest::RaiseKCommEvent;
using worktest::raiseFinished;
using worktest::raiseStart;
using worktest::ScopedHook;
using worktest::WorkRig;

// ---- Upgrade ----

struct UpgradeCase {
    const char* name;
    int id;
    // Decides who is expected at the job: type 0 rows are the building's own work, while 3 and 1
    // stand for training and a unit upgrade, which call no worker.
    int type;      // ea_Type
    bool running;  // InUpgrade before
    float total;   // UpgradeTimeTotal
    bool result;
    int stands;    // scaffolds asked for
    int workers;   // SetWorker(this) calls
    int shipData;  // ship records taken
};

// Each row sets the job fields by hand, calls Upgrade once for the row's result and once more to
// see the repeat refused.
class UpgradeTable : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeTable, ReturnsAndStartsWhatTheJobNeeds) {
    const UpgradeCase& c = GetParam();
    WorkRig rig;
    Building* b = rig.add(c.id, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    b->ea_Type = c.type;
    b->InUpgrade = c.running;
    // Total and left start equal, so a started job shows no progress yet: 1 - 60/60 = 0.
    b->UpgradeTimeTotal = c.total;
    b->UpgradeTimeLeft = c.total;
    b->i_attackerIconID = 4;

    EXPECT_EQ(b->Upgrade(), c.result);
    EXPECT_TRUE(b->InUpgrade) << "set even when the total time refuses the job";
    EXPECT_FALSE(b->UpgradeCompleted);
    EXPECT_EQ(rig.calls.count("addStand"), static_cast<std::size_t>(c.stands));
    // The recorded call carries the building's id, so a worker sent to another building would not
    // be counted; a freed worker is recorded as "setWorker:none" instead.
    EXPECT_EQ(rig.calls.count("setWorker:" + std::to_string(c.id)),
              static_cast<std::size_t>(c.workers));
    EXPECT_EQ(rig.calls.count("shipTakeData"), static_cast<std::size_t>(c.shipData));
    const UIInfo& info = *b->uiInfo;
    // A refused call must leave the progress group hidden. That includes AlreadyRunning, where the
    // row sets InUpgrade directly and so nothing has shown the group before.
    EXPECT_EQ(info.groupProgress->gameObject()->activeSelf(), c.result);
    if (c.result) {
        EXPECT_FLOAT_EQ(info.Progress->value(), 0.0f);
        // 60 seconds read as one minute, and the trailing blank is part of the expected text.
        EXPECT_EQ(info.TimeLeft->text(), "1M ");
        EXPECT_EQ(info.TrainingImage->gameObject()->activeSelf(), c.type != KComm::eAO_BUILDING);
    }
    // Holds for the refused rows too, because the first call left InUpgrade set: after
    // TotalNegative the second call meets both a running job and a bad total.
    EXPECT_FALSE(b->Upgrade()) << "a second start while one runs";
}

// The last four values of a row are result, scaffolds, worker calls and ship records. Compare the
// two airship rows: both take the ship records, but the worker is sent for the ship's own job and
// not for training.
INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeTable,
    ::testing::Values(UpgradeCase{"Producer", 3, 0, false, 60, true, 1, 1, 0},
                      UpgradeCase{"AlreadyRunning", 3, 0, true, 60, false, 0, 0, 0},
                      UpgradeCase{"TotalZero", 3, 0, false, 0, false, 0, 0, 0},
                      UpgradeCase{"TotalNegative", 3, 0, false, -5, false, 0, 0, 0},
                      UpgradeCase{"WallNoScaffold", 2, 0, false, 60, true, 0, 1, 0},
                      UpgradeCase{"TrapNoScaffold", 25, 0, false, 60, true, 0, 1, 0},
                      UpgradeCase{"AirshipOwnJob", 28, 0, false, 60, true, 0, 1, 1},
                      UpgradeCase{"AirshipTraining", 28, 3, false, 60, true, 0, 0, 1},
                      UpgradeCase{"LairHoldsTheWorker", 29, 0, false, 60, true, 0, 1, 0},
                      UpgradeCase{"ArmyUpgradeNoScaffoldNoWorker", 12, 1, false, 60, true, 0, 0,
                                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// Upgrade returns false here yet leaves InUpgrade true, so the frame timer still works on this
// building. Progress computed as left over total would be 0/0, a NaN on the slider; the expected
// value is a full bar.
TEST(Upgrade, AZeroTotalNeverDividesInTheFrameTimer) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    b->UpgradeTimeTotal = 0.0f;
    b->UpgradeTimeLeft = 0.0f;
    EXPECT_FALSE(b->Upgrade());
    // Lets some frames pass, since the values checked below are written by the timer and not by
    // the refused Upgrade.
    rig.runFor(0.1);
    EXPECT_TRUE(b->InUpgrade) << "it waits for the server as any job";
    EXPECT_TRUE(std::isfinite(b->uiInfo->Progress->value()));
    EXPECT_FLOAT_EQ(b->uiInfo->Progress->value(), 1.0f) << "nothing left to wait for";
    EXPECT_EQ(b->uiInfo->TimeLeft->text(), "0S");
}

// ---- start of construction, per kind ----

struct StartKindCase {
    const char* name;
    int id;
    // Also picks the way the building is made: 0 goes through placeNew, Move and StartRequestSent,
    // while 1 is added as a building that already stands and has its id.
    int level;  // 0: a building being placed
    int type;
    int buildTime;
    bool inWork;
    bool command;
    // Expected for an existing building's own job; the rows for a new building and for a unit job
    // leave it false.
    bool askHidden;
    bool stand;
};

// Covers the other way into a job: not a direct Upgrade call, but a start event from the server
// that is applied in the next fixed step.
class StartKinds : public ::testing::TestWithParam<StartKindCase> {};

TEST_P(StartKinds, TheFixedStepStartsTheJobTheKindAllows) {
    const StartKindCase& c = GetParam();
    WorkRig rig;
    Building* b = nullptr;
    if (c.level == 0) {
        // A building being placed does not have the id "b" yet. The order matters: it is moved to
        // its cell, the request is marked as sent, and then the start event can be matched to it.
        b = rig.placeNew(c.id, 1);
        ASSERT_TRUE(b);
        b->Move(2, 2);
        b->StartRequestSent();
    } else {
        b = rig.add(c.id, c.level, 6, 6, 1, "b");
    }
    ASSERT_TRUE(b);
    // The two forms of the event differ in whose id comes first. For the building's own job it is
    // the building's; for a unit job it is the unit's, and the last argument names the building
    // that does the work.
    if (c.type == KComm::eAO_BUILDING)
        raiseStart(c.buildTime, "b", c.id, 0, "");
    else
        raiseStart(c.buildTime, "unit1", 5, c.type, "b");
    rig.fixedStep();

    EXPECT_EQ(b->InUpgrading(), c.inWork);
    // Looks for the id "b", so for NewBuilding it also proves that the start event's id was given
    // to the placed building, and for UnitJob that the bar opens for the building and not for
    // "unit1".
    EXPECT_EQ(rig.calls.count("commandShow:b"), c.command ? 1u : 0u);
    EXPECT_EQ(rig.calls.count("upgradeAskHide"), c.askHidden ? 1u : 0u);
    EXPECT_EQ(rig.calls.count("addStand"), c.stand ? 1u : 0u);
    if (c.level == 0) {
        // A wall that stays idle therefore stays lifted too: NewWallStaysIdle expects false for
        // both, NewBuilding true for both.
        EXPECT_EQ(b->Landed, c.inWork) << "a new building is landed when its job starts";
    }
}

// Walls stay idle even with a build time of 30, while for a trap the time decides: 0 leaves it
// idle and 20 starts a job, though without a scaffold.
INSTANTIATE_TEST_SUITE_P(
    Table, StartKinds,
    ::testing::Values(StartKindCase{"WallStaysIdle", 2, 1, 0, 30, false, false, false, false},
                      StartKindCase{"NewWallStaysIdle", 2, 0, 0, 30, false, false, false, false},
                      StartKindCase{"TrapWithoutTime", 25, 1, 0, 0, false, false, false, false},
                      StartKindCase{"TrapWithTime", 25, 1, 0, 20, true, true, true, false},
                      StartKindCase{"ExistingBuilding", 3, 1, 0, 30, true, true, true, true},
                      StartKindCase{"NewBuilding", 3, 0, 0, 30, true, true, false, true},
                      StartKindCase{"UnitJob", 12, 1, 1, 30, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- end of a job ----

TEST(UpgradeEnd, ReloadsTheModelTakesTheScaffoldDownAndFreesTheWorker) {
    WorkRig rig;
    // The templates give the building its model; without one the check that goCenter is not null
    // would stop the test before the job ends.
    RegisterBuildingTemplates();
    // The text is spliced into the building's record, hence the leading comma. A record with an
    // "upgrade" part brings the building up already in work, so the test does not call Upgrade.
    Building* b = rig.add(3, 1, 6, 6, 2, "mine", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(b && b->InUpgrading());
    ASSERT_TRUE(rig.add(4, 1, 20, 20, 2, "later"));  // now the grid's last selected building
    // Kept just to compare addresses. The reload may destroy this object, so it must not be
    // dereferenced after the fixed step.
    const engine::GameObject* modelBefore = b->goCenter.get();
    ASSERT_NE(modelBefore, nullptr);
    raiseFinished("mine", 2, 2);
    rig.fixedStep();
    EXPECT_NE(b->goCenter.get(), modelBefore) << "the model is loaded again";
    EXPECT_NE(b->goCenter.get(), nullptr);
    EXPECT_EQ(b->Level, 2);
    EXPECT_FALSE(b->InUpgrade);
    EXPECT_FALSE(b->uiInfo->groupProgress->gameObject()->activeSelf());
    EXPECT_EQ(rig.calls.count("removeStand"), 1u);
    // The last SetWorker call must have passed no building, which is how the worker is freed.
    EXPECT_EQ(rig.calls.workers.back(), nullptr);
    EXPECT_EQ(rig.calls.count("commandShow:mine"), 0u) << "not the selected building";
}

// The ship's end differs in three ways: its id is handed on, no scaffold is taken down because
// none was put up, and the unit counts are requested after a short delay instead of in the same
// step.
TEST(UpgradeEnd, TheAirshipPassesItsIdAndAsksForItsUnitCountsLater) {
    WorkRig rig;
    Building* ship = rig.add(28, 1, 0, 0, 2, "ship", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(ship);
    // Drops what was sent while the ship was added, so the counts below belong to the end of the
    // job.
    rig.server.clear();
    raiseFinished("ship", 1, 2);
    rig.fixedStep();
    EXPECT_EQ(rig.calls.count("shipSetUniqueId:ship"), 1u);
    EXPECT_EQ(rig.calls.count("removeStand"), 0u);
    EXPECT_EQ(rig.server.count("getUnitCountInShipsRequest"), 0u);
    // The delay has to run out within these 0.12 s; the zero just above shows that the request was
    // not sent at once.
    rig.runFor(0.12);
    EXPECT_EQ(rig.server.count("getUnitCountInShipsRequest"), 1u);
}

TEST(UpgradeEnd, TheLairOnlyFreesTheWorkerAndWritesItsLevel) {
    WorkRig rig;
    RegisterBuildingTemplates();
    Building* lair = rig.add(29, 1, 0, 0, 2, "lair", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(lair);
    const engine::GameObject* dragonBefore = lair->goCenter.get();
    ASSERT_NE(dragonBefore, nullptr);
    // The last argument is the level reached: with 0 and 2 passed here, the badge is expected to
    // read "Level 2".
    raiseFinished("lair", 0, 2);
    rig.fixedStep();
    EXPECT_EQ(lair->goCenter.get(), dragonBefore) << "the lair keeps its dragon";
    EXPECT_EQ(lair->uiInfo->Level->text(), "Level 2");
    // Calling back() on an empty vector is undefined, so the test has to stop here if no worker
    // call was recorded.
    ASSERT_FALSE(rig.calls.workers.empty());
    EXPECT_EQ(rig.calls.workers.back(), nullptr);
}

TEST(UpgradeEnd, ATrapFinishingLevelOneWhileSelectedIsLandedAndGetsTheCommandBar) {
    WorkRig rig;
    Building* trap = rig.placeNew(25, 1);
    ASSERT_TRUE(trap);
    trap->Move(3, 3);
    // The command bar is expected for the last selected building, so the test sets that by hand.
    // The mine in the first test of this group had lost that place and got no bar.
    rig.grid.ground->lastSelected = trap;
    trap->StartRequestSent();
    raiseStart(0, "t1", 25, 0, "");  // instant: stays idle and lifted
    rig.fixedStep();
    // Although the trap stays idle, the start event must have given it its id; the finish event
    // below finds it by "t1".
    ASSERT_EQ(trap->s_UniqueID, "t1");
    ASSERT_FALSE(trap->Landed);
    raiseFinished("t1", 1, 1);
    rig.fixedStep();
    EXPECT_TRUE(trap->Landed);
    // Landing also enters the trap in the grid, at the cell it was moved to.
    EXPECT_EQ(rig.grid.ground->GetBuilding(3, 3), trap);
    EXPECT_EQ(rig.calls.count("commandShow:t1"), 1u);
}

TEST(UnitJobEnd, ClearsTheSelectionAndAsksForTheNextTutorialStep) {
    WorkRig rig;
    // An "attackerUpgrade" part puts the building in work on a unit. The end of that job is
    // reported under the unit's id "unit7", not under "hq".
    Building* hq = rig.add(12, 1, 6, 6, 2, "hq",
                           R"(,"attackerUpgrade":{"id":4,"uniqueId":"unit7","type":1,)"
                           R"("timeLeft":9,"timeTotal":20})");
    Building* other = rig.add(3, 1, 12, 12, 2, "mine");
    ASSERT_TRUE(hq && other);
    // Selects a building other than the one in work, so the check below shows that the selection
    // is cleared whichever building holds it.
    rig.grid.ground->BuildingSelect(rig.grid.ground->GetsBuilding(other));
    ASSERT_EQ(BEGround::buildingSelected.building.get(), other);
    KPlayerData::b_needTutorial = true;
    rig.server.clear();
    raiseFinished("unit7", 0, 0);
    rig.fixedStep();
    EXPECT_FALSE(hq->InUpgrade);
    EXPECT_FALSE(BEGround::buildingSelected.building) << "the selection is landed and cleared";
    EXPECT_EQ(rig.server.count("getTutorialObjectRequest"), 0u);
    // As with the airship's unit counts, the request is sent a little later than the fixed step
    // that ends the job.
    rig.runFor(0.12);
    EXPECT_EQ(rig.server.count("getTutorialObjectRequest"), 1u);
}

// ---- cancellation ----

struct CancelCase {
    const char* name;
    int id;
    // True for the airship and the lair; for the producer, the wall and the trap, cancelling is
    // not expected to record a freed worker.
    bool freesWorker;
    bool scaffoldDown;
    bool asksUnits;
};

// Unlike the end of a job, a cancellation is called directly on the building, so the checks need
// no fixed step first; only the ship's unit request needs time to pass.
class CancelTable : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelTable, StopsTheJobAndSaves) {
    const CancelCase& c = GetParam();
    WorkRig rig;
    Building* b = rig.add(c.id, 1, 6, 6, 1, "b", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(b && b->InUpgrading());
    // Adding a building that is already in work can record calls of its own, so the list is
    // emptied to count just what the cancellation does.
    rig.calls.list.clear();
    rig.server.clear();
    const int saves = rig.grid.scene->saves;
    // An empty list, not a null pointer: there is nothing to refund, and the job must still stop
    // and be saved.
    b->UpgradeCancel(std::make_shared<const std::vector<kcomm_types::Material>>());
    EXPECT_FALSE(b->InUpgrade);
    EXPECT_FALSE(b->uiInfo->groupProgress->gameObject()->activeSelf());
    EXPECT_EQ(rig.grid.scene->saves, saves + 1);
    EXPECT_EQ(rig.calls.count("setWorker:none"), c.freesWorker ? 1u : 0u);
    EXPECT_EQ(rig.calls.count("removeStand"), c.scaffoldDown ? 1u : 0u);
    rig.runFor(0.12);
    EXPECT_EQ(rig.server.count("getUnitCountInShipsRequest"), c.asksUnits ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CancelTable,
                         ::testing::Values(CancelCase{"Producer", 3, false, true, false},
                                           CancelCase{"Wall", 2, false, false, false},
                                           CancelCase{"Trap", 24, false, false, false},
                                           CancelCase{"Airship", 28, true, false, true},
                                           CancelCase{"Lair", 29, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- removal ----

TEST(RemoveFinishGems, CountsWholeMinutesOfTheTimeLeft) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetRemoveFinishGemCount(), 0) << "not removing";
    b->InRemove = true;
    // The rows agree with max(1, floor((left + 1) / 60)). 118.9 gives 119.9 / 60, so 1; 119 gives
    // 120 / 60 = 2; 179 gives 180 / 60 = 3. Below that the minimum of 1 holds, even for a negative
    // time.
    const std::vector<std::pair<float, int>> table = {
        {0.0f, 1},   {30.0f, 1},  {58.0f, 1},  {58.9f, 1},  {59.0f, 1}, {118.0f, 1},
        {118.9f, 1}, {119.0f, 2}, {178.0f, 2}, {179.0f, 3}, {-4.0f, 1}};
    for (const auto& [left, gems] : table) {
        b->RemoveTimeLeft = left;
        EXPECT_EQ(b->GetRemoveFinishGemCount(), gems) << left << " s left";
    }
    // InRemove is still true and the last time set would cost 1 gem, so the zero comes from the
    // completed flag alone.
    b->RemoveCompleted = true;
    EXPECT_EQ(b->GetRemoveFinishGemCount(), 0) << "completed";
}

TEST(Removal, WithoutATimeTheBuildingGoesAtOnceAndNoWorkerIsSentToIt) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    const int saves = rig.grid.scene->saves;
    // The Ref turns false when the object is destroyed, which a raw pointer cannot show. After
    // Remove, b itself must not be used.
    engine::Ref<Building> ref = b;
    EXPECT_TRUE(b->Remove());
    EXPECT_FALSE(ref) << "destroyed";
    EXPECT_FALSE(rig.grid.ground->GetBuildingByUniqueID("b").building);
    EXPECT_EQ(rig.grid.ground->GetBuilding(6, 6), nullptr);
    EXPECT_EQ(rig.grid.scene->saves, saves + 1);
    EXPECT_EQ(rig.calls.count("setWorker:3"), 0u);
    // The worker is released once even though none was sent, so the end of a removal runs the same
    // release with or without a time.
    EXPECT_EQ(rig.calls.count("setWorker:none"), 1u);
}

TEST(Removal, ATimedRemovalCountsDownOnTheBadgeAndEnds) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    engine::Ref<Building> ref = b;
    b->RemoveTimeTotal = 3.0f;
    EXPECT_TRUE(b->Remove());
    EXPECT_FALSE(b->Remove()) << "one removal at a time";
    EXPECT_EQ(rig.calls.count("setWorker:3"), 1u);
    // About 0.9 s of the 3 are left, shown as "1S", and the bar stands near 2.1 / 3 = 0.7. The
    // tolerance allows for whole frames.
    rig.runFor(2.1);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(b->uiInfo->groupProgress->gameObject()->activeSelf());
    EXPECT_EQ(b->uiInfo->TimeLeft->text(), "1S");
    EXPECT_NEAR(b->uiInfo->Progress->value(), 2.1f / 3.0f, 0.03f);
    EXPECT_EQ(b->GetRemoveFinishGemCount(), 1);
    // Brings the sum to 3.3 s, past the total of 3. No finish event is raised: the removal ends on
    // the local timer, unlike an upgrade.
    rig.runFor(1.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(rig.grid.ground->GetBuilding(6, 6), nullptr);
}

TEST(Removal, CancelRefundsAndAnUnpayableRemovalDoesNotStart) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    b->RemoveTimeTotal = 10.0f;
    ASSERT_TRUE(b->Remove());
    // Pairs of material type and amount; the recorded refunds must match them in content and
    // order.
    auto refunds = std::make_shared<std::vector<kcomm_types::Material>>();
    refunds->emplace_back(1, 100);
    refunds->emplace_back(3, 25);
    const int saves = rig.grid.scene->saves;
    b->RemoveCancel(refunds);
    EXPECT_FALSE(b->InRemove);
    EXPECT_EQ(rig.calls.refunds, (std::vector<std::pair<int, int>>{{1, 100}, {3, 25}}));
    EXPECT_EQ(rig.grid.scene->saves, saves + 1);

    // No resource counter can pay the gold: the removal is refused.
    b->def.BuildPrice[static_cast<int>(PayType::GOLD)] = 100;
    // The cancellation above has already cleared InRemove, so this refusal comes from the price
    // and not from a removal still running.
    EXPECT_FALSE(b->Remove());
    EXPECT_FALSE(b->InRemove);
}

// ---- pricing ----

class FakeCounter : public PayCounter {
  public:
    // Stands in for the counter of one resource. ChangeTo takes effect at once, so the balance can
    // be read directly after paying.
    explicit FakeCounter(double target) : target_(target) {}
    double GetTarget() const override { return target_; }
    void ChangeTo(double target) override { target_ = target; }

  private:
    double target_;
};

struct PayCase {
    const char* name;
    // The three arrays share one index, the pay type. Slot 0 means no resource, and the loops
    // below skip it.
    std::array<int, kPayTypeCount> price;
    std::array<double, kPayTypeCount> have;
    PayType result;
    std::array<double, kPayTypeCount> after;
};

// Checks that a price is paid completely or not at all, and which resource is reported when one
// falls short.
class PayTable : public ::testing::TestWithParam<PayCase> {};

TEST_P(PayTable, PaysAllOrNothing) {
    const PayCase& c = GetParam();
    WorkRig rig;
    auto* db = engine::GameObject::Create("TBDatabase")->AddComponent<TBDatabase>();
    TBDatabase::instance = db;
    // Shared with the database entries, so the test sees in its own pointers what the building
    // deducted.
    std::vector<std::shared_ptr<FakeCounter>> counters(kPayTypeCount);
    db->Pays.resize(kPayTypeCount);
    // Starts at 1, leaving slot 0 without a counter or an entry; paying has to cope with that.
    for (int t = 1; t < kPayTypeCount; ++t) {
        counters[t] = std::make_shared<FakeCounter>(c.have[t]);
        db->Pays[t] = std::make_shared<PayDef>();
        db->Pays[t]->Number = counters[t];
    }
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    BuildingDef def;
    def.BuildPrice = c.price;
    // For EnoughOfAll the balances become 100 - 100 = 0, 80 - 50 = 30 and 3 - 2 = 1, and types
    // without a price keep theirs.
    EXPECT_EQ(b->PayforBuild(def), c.result);
    for (int t = 1; t < kPayTypeCount; ++t)
        EXPECT_EQ(counters[t]->GetTarget(), c.after[t]) << "type " << t;
    // The instance is static and would outlive this test; other tests, such as the unpayable
    // removal, count on having no counters.
    TBDatabase::instance = nullptr;
}

// FirstMissingByOrder lacks three resources and reports gold, the lowest index. In LaterMissing
// the gold could be paid, but 9 of 10 iron cannot, so the gold must stay at 99: the check of every
// type comes before the first deduction.
INSTANTIATE_TEST_SUITE_P(Table, PayTable,
                         ::testing::Values(PayCase{"EnoughOfAll",
                                                   {0, 100, 50, 0, 0, 2},
                                                   {0, 100, 80, 5, 0, 3},
                                                   PayType::NONE,
                                                   {0, 0, 30, 5, 0, 1}},
                                           PayCase{"FirstMissingByOrder",
                                                   {0, 100, 90, 0, 10, 0},
                                                   {0, 99, 80, 0, 0, 0},
                                                   PayType::GOLD,
                                                   {0, 99, 80, 0, 0, 0}},
                                           PayCase{"LaterMissing",
                                                   {0, 10, 0, 0, 10, 0},
                                                   {0, 99, 0, 0, 9, 0},
                                                   PayType::IRON,
                                                   {0, 99, 0, 0, 9, 0}},
                                           PayCase{"NothingToPay",
                                                   {0, 0, 0, 0, 0, 0},
                                                   {0, 1, 2, 3, 4, 5},
                                                   PayType::NONE,
                                                   {0, 1, 2, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- harvest ----

struct HarvestCase {
    const char* name;
    bool collectable;
    PayType product;
    bool manager;
    bool sent;
};

// The request needs three things at once: something to collect, a product type and a live
// connection. Each failing row takes away exactly one of them.
class HarvestTable : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(HarvestTable, SendsTheRequestOnlyForACollectableProducer) {
    const HarvestCase& c = GetParam();
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(b);
    b->Collectable = c.collectable;
    b->eProdType = c.product;
    if (!c.manager) {
        // Destroying the object takes effect with the step that follows, which is why the instance
        // is checked after it.
        engine::Object::Destroy(rig.server.manager()->gameObject());
        rig.fixedStep();
        ASSERT_FALSE(KCommManager::instance.load());
    }
    rig.server.clear();
    EXPECT_EQ(b->HasCompletedWork(), c.sent);
    // An assertion, because last() below needs a recorded request to read.
    ASSERT_EQ(rig.server.count("productsHarvestRequest"), c.sent ? 1u : 0u);
    if (c.sent) {
        EXPECT_EQ(rig.server.last().text("buildingUniqueId"), "mine");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HarvestTable,
    ::testing::Values(HarvestCase{"CollectableProducer", true, PayType::GOLD, true, true},
                      HarvestCase{"NothingReady", false, PayType::GOLD, true, false},
                      HarvestCase{"NotAProducer", true, PayType::NONE, true, false},
                      HarvestCase{"NoConnection", true, PayType::GOLD, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Collect, ShowsTheHarvestOnlyForAnAmountAndHidesTheBubble) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "mine");
    ASSERT_TRUE(b);
    b->eProdType = PayType::GOLD;
    // A few frames let the building raise its bubble, so that its hiding at the end is a real
    // change.
    rig.runFor(0.05);
    ASSERT_TRUE(b->uiInfo->groupCollect->gameObject()->activeSelf()) << "the bubble is up";
    // An amount of 0 still clears Collectable but shows no label. The flag is therefore set again
    // by hand before the second harvest.
    b->Collect(0);
    EXPECT_FALSE(b->Collectable);
    EXPECT_EQ(rig.calls.count("collectLabel:mine:0"), 0u);
    b->Collectable = true;
    b->Collect(1234);
    EXPECT_EQ(rig.calls.count("collectLabel:mine:1234"), 1u);
    EXPECT_EQ(rig.calls.count("flyingResources:mine:1234"), 1u);
    // The bubble fades before it is switched off, so it is checked after some time and not right
    // after Collect.
    rig.runFor(0.5);
    EXPECT_FALSE(b->uiInfo->groupCollect->gameObject()->activeSelf()) << "faded out and hidden";
}

// ---- per frame ----

TEST(FrameTimer, CountsDownForDisplayAndWaitsAtZeroForTheServer) {
    WorkRig rig;
    Building* b = rig.add(3, 1, 6, 6, 2, "b");
    ASSERT_TRUE(b);
    // Left is below total, as for a job joined halfway. Upgrade must keep it: after 3 s the timer
    // shows 7, which is 10 - 3 and not 20 - 3.
    b->UpgradeTimeTotal = 20.0f;
    b->UpgradeTimeLeft = 10.0f;
    ASSERT_TRUE(b->Upgrade());
    rig.runFor(3.0);
    EXPECT_NEAR(b->UpgradeTimeLeft, 7.0f, 0.05f);
    EXPECT_EQ(b->uiInfo->TimeLeft->text(), "7S");
    EXPECT_NEAR(b->uiInfo->Progress->value(), 13.0f / 20.0f, 0.01f);
    // 11 s in all for a job with 10 left: the timer must stop at exactly 0 and not turn negative.
    rig.runFor(8.0);
    EXPECT_EQ(b->UpgradeTimeLeft, 0.0f);
    EXPECT_TRUE(b->InUpgrading()) << "only the server ends the job";
    EXPECT_FLOAT_EQ(b->uiInfo->Progress->value(), 1.0f);
    EXPECT_EQ(b->uiInfo->groupProgress->alpha(), 1.0f);
}

struct BubbleCase {
    const char* name;
    SceneType scene;
    PayType product;
    bool full;
    bool bubble;
};

// The rows vary the scene, the product and the storage. A full storage keeps the bubble and adds
// its own button, while a missing product or the View scene removes the bubble.
class BubbleTable : public ::testing::TestWithParam<BubbleCase> {};

TEST_P(BubbleTable, AProducerInTheTownOffersItsHarvest) {
    const BubbleCase& c = GetParam();
    WorkRig rig(c.scene);
    engine::SpritePtr gold = std::make_shared<engine::Sprite>();
    // The lambda holds gold by reference. Because the hook is declared after gold, it is destroyed
    // first and cannot outlive the sprite.
    ScopedHook<PayType, engine::SpritePtr&> icons(BuildingWorkSeams::resourceIcon,
                                                  [&](PayType type, engine::SpritePtr& icon) {
                                                      icon = type == PayType::GOLD ? gold : nullptr;
                                                  });
    auto tmplRecord = gridtest::opponentRecord(3, 1, 0, 10, 2, "m");
    // Outside the town the building comes from an opponent's record, which may leave it without a
    // badge; one is then made so that the same fields can be checked.
    Building* b = c.scene == SceneType::Town
                      ? rig.add(3, 1, 6, 6, 2, "m")
                      : rig.grid.ground->KOpponentBuildingAdd(tmplRecord).building.get();
    ASSERT_TRUE(b);
    if (!b->uiInfo)
        worktest::MakeBadge(*b);
    b->eProdType = c.product;
    b->isStorageFull = c.full;
    // Switched on beforehand, so the check below shows that the bubble really hides it.
    b->uiInfo->groupInfo->gameObject()->SetActive(true);
    rig.runFor(0.05);
    const UIInfo& info = *b->uiInfo;
    EXPECT_EQ(info.groupCollect->gameObject()->activeSelf(), c.bubble);
    if (c.bubble) {
        EXPECT_EQ(info.CollectIcon->sprite, gold);
        EXPECT_FALSE(info.groupInfo->gameObject()->activeSelf());
        EXPECT_TRUE(info.btn_collect->gameObject()->activeSelf());
        EXPECT_EQ(info.btn_full->gameObject()->activeSelf(), c.full);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BubbleTable,
    ::testing::Values(BubbleCase{"Producer", SceneType::Town, PayType::GOLD, false, true},
                      BubbleCase{"StorageFull", SceneType::Town, PayType::GOLD, true, true},
                      BubbleCase{"NoProduct", SceneType::Town, PayType::NONE, false, false},
                      BubbleCase{"NotInTheView", SceneType::View, PayType::GOLD, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- focus ----

class FocusRestart : public ::testing::Test {
  protected:
    void SetUp() override {
        // The restart loads this scene, so it has to be registered before a test can arrive there.
        engine::SceneManager::Register("Intro", [] { engine::GameObject::Create("IntroMarker"); });
        b = rig.add(3, 1, 6, 6, 2, "b");
        ASSERT_TRUE(b);
        b->UpgradeTimeTotal = 1.0f;
        b->UpgradeTimeLeft = 0.5f;
        ASSERT_TRUE(b->Upgrade());
        // Runs 0.6 s against 0.5 left: every test here starts with the timer at 0 and the job
        // still open, the state that calls for a restart.
        rig.runFor(0.6);
        ASSERT_EQ(b->UpgradeTimeLeft, 0.0f);
    }
    void regainFocus() {
        // Focus has to be lost first, or setting it to true would be no change.
        rig.grid.engine.setFocus(false);
        rig.grid.engine.setFocus(true);
    }
    WorkRig rig;
    Building* b = nullptr;
};

TEST_F(FocusRestart, RestartsTwoSecondsLaterWhileStillInWork) {
    regainFocus();
    regainFocus();  // one restart however often focus comes back
    // Just short of the two seconds; the next 0.2 s bring the sum to 2.1 and past them.
    rig.runFor(1.9);
    EXPECT_FALSE(KPlayerData::isReconnect.load());
    EXPECT_TRUE(KCommManager::instance.load());
    rig.runFor(0.2);
    EXPECT_TRUE(KPlayerData::isReconnect.load());
    // The scene change is completed by a further engine step, after the reconnect flag is already
    // set.
    rig.grid.engine.step(0.02);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Intro");
}

TEST_F(FocusRestart, NothingWhenTheJobEndedMeanwhile) {
    regainFocus();
    // The job ends in the middle of the wait. The sum then reaches 2.5 s, so the condition must be
    // tested again when the delay runs out, not just when focus returns.
    rig.runFor(1.0);
    raiseFinished("b", 2, 2);
    rig.runFor(1.5);
    EXPECT_FALSE(KPlayerData::isReconnect.load());
    EXPECT_TRUE(KCommManager::instance.load());
}

TEST_F(FocusRestart, NothingWhileTheTimerStillRuns) {
    // Undoes the run-out timer from SetUp, so regaining focus finds 30 s still to go.
    b->UpgradeTimeLeft = 30.0f;
    b->UpgradeTimeTotal = 60.0f;
    regainFocus();
    rig.runFor(2.5);
    EXPECT_FALSE(KPlayerData::isReconnect.load());
}

// ---- the town hall's arrow ----

TEST(CapUpgrade, TheLevelUpShowsTheTownHallsArrowOnce) {
    std::vector<std::function<void()>> handlers;
    // Has to be in place before the buildings are added, since each of them subscribes then. The
    // hook keeps the handlers so that the test can raise the level-up itself.
    ScopedHook<engine::Connections&, std::function<void()>> subscribe(
        BuildingWorkSeams::subscribeCapUpgrade,
        [&](engine::Connections&, std::function<void()> handler) {
            handlers.push_back(std::move(handler));
        });
    WorkRig rig;
    Building* hall = rig.add(0, 1, 6, 6, 4, "hall");
    Building* mine = rig.add(3, 1, 20, 20, 2, "mine");
    ASSERT_TRUE(hall && mine);
    ASSERT_EQ(handlers.size(), 2u);
    for (Building* b : {hall, mine}) {
        b->go_upgradeArrow = engine::GameObject::Create("Arrow", b->transform());
        b->go_upgradeArrow->SetActive(false);
    }

    // The handlers run on another thread, as a server event may, so they must leave the arrow to
    // the next fixed step. The join makes sure that both have finished before that step.
    std::thread levelUp([&] {
        for (auto& h : handlers)
            h();
    });
    levelUp.join();
    rig.fixedStep();
    EXPECT_FALSE(hall->go_upgradeArrow->activeSelf()) << "the player cannot upgrade it yet";

    KPlayerData::b_canUpgradeCapitolium = true;
    // Raised a second time because the first level-up came while the flag was false and showed
    // nothing.
    for (auto& h : handlers)
        h();
    rig.fixedStep();
    EXPECT_TRUE(hall->go_upgradeArrow->activeSelf());
    // The mine got the same event, but it must neither show its arrow nor use up the flag meant
    // for the town hall.
    EXPECT_FALSE(mine->go_upgradeArrow->activeSelf());
    EXPECT_FALSE(KPlayerData::b_canUpgradeCapitolium.load()) << "taken by the town hall";
}

}  // namespace
