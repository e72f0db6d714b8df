// A building's server events: which building takes which event (unique id, the empty id of a
// building being placed, the echo of unit jobs, the training triple), the hand-off from the
// receiving thread to the fixed step, the order of the fixed step, the not-enough results,
// and the subscriptions (a destroyed building hears nothing, a reconnect subscribes once).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/grid/be_ground.h"
#include "client/comm/kcomm.h"
#include "net/messages/json_reader.h"
#include "tests/game/building_work_support.h"

namespace {

using gametest::RaiseKCommEvent;
using worktest::raiseFinished;
using worktest::raiseStart;
using worktest::upgradesOf;
using worktest::WorkRig;

using Missing = std::vector<std::vector<int>>;

// Builds the payload of a harvest event by parsing one small JSON object per (id, value) pair, as
// the record type is constructed from a JSON node. The id is pasted in unescaped, so it must not
// contain quotes or backslashes.
kcomm_types::List<kcomm_types::HarvestBuilding> harvestOf(
    const std::vector<std::pair<std::string, int>>& records) {
    auto list = std::make_shared<std::vector<kcomm_types::HarvestBuilding>>();
    for (const auto& [id, value] : records) {
        KorvelinGameComm::JsonDocument doc;
        EXPECT_TRUE(doc.parse(R"({"buildingUniqueId":")" + id + R"(","resourceType":1,"value":)" +
                              std::to_string(value) + "}"));
        list->emplace_back(doc.root());
    }
    return list;
}

// Raises a not-enough event. Each inner list of `missing` is a pair such as {1, 500}, `result`
// decides which box opens, and `gems` becomes the button text of the resources box. For a unit job
// `uid` is the unit's id and `echo` names the building. The arguments must keep the order in which
// the event's handlers take them.
void raiseNotEnough(Missing missing, int result, int gems, const std::string& uid, int type,
                    const std::string& echo) {
    RaiseKCommEvent(KComm::KEventNotEnoughtResources,
                    std::make_shared<const Missing>(std::move(missing)), result, gems, uid, type,
                    echo);
}

// ---- start of construction ----

struct StartCase {
    const char* name;
    std::string ownId;  // the building's unique id ("" = being placed)
    bool requested;     // its start request is waiting for its reply
    int type;           // job kind of the reply
    std::string uid;    // the reply's unique id
    std::string echo;   // the reply's echo
    bool taken;
    std::string idAfter;    // s_UniqueID afterwards
    std::string unitAfter;  // s_unitUniqeID afterwards
    // Every row sends icon 7, and only a training reply may store it, so the others stay at -1.
    int iconAfter;          // i_attackerIconID afterwards
};

class StartMatching : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartMatching, TakesExactlyTheRepliesThatConcernTheBuilding) {
    const StartCase& c = GetParam();
    WorkRig rig;
    // An empty own id means a building still being placed, which comes from `placeNew`; the others
    // are added with their id already set.
    Building* b = c.ownId.empty() ? rig.placeNew(12, 2) : rig.add(12, 1, 4, 4, 2, c.ownId);
    // A second building of the same kind, whose id no row uses, shows that kind alone does not
    // make a match.
    Building* other = rig.add(12, 1, 20, 20, 2, "other");
    ASSERT_TRUE(b && other);
    if (c.requested)
        b->StartRequestSent();

    raiseStart(60, c.uid, 7, c.type, c.echo);
    rig.fixedStep();

    EXPECT_EQ(b->InUpgrade, c.taken);
    EXPECT_EQ(b->UpgradeTimeTotal, c.taken ? 60.0f : 0.0f);
    // A reply that is not taken must leave the job kind at its starting value, eAO_BUILDING.
    EXPECT_EQ(b->ea_Type, c.taken ? c.type : KComm::eAO_BUILDING);
    EXPECT_EQ(b->s_UniqueID, c.idAfter);
    EXPECT_EQ(b->s_unitUniqeID, c.unitAfter);
    EXPECT_EQ(b->i_attackerIconID, c.iconAfter);
    EXPECT_FALSE(other->InUpgrade) << "another building never takes it";
    EXPECT_EQ(other->s_UniqueID, "other");
}

// A building job (type 0) is matched by unique id, or by a waiting request if the building has no
// id yet. Types 1 to 3 are unit jobs, where the unique id belongs to the unit and only the echo
// names the building. Upgrades (1 and 2) store that unit id; training (3) stores the icon instead.
// In the last row own id and echo are both empty, so a plain comparison would wrongly match. The
// row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, StartMatching,
    ::testing::Values(
        StartCase{"OwnIdMatches", "hq", false, 0, "hq", "", true, "hq", "", -1},
        StartCase{"OwnIdDiffers", "hq", false, 0, "zz", "", false, "hq", "", -1},
        StartCase{"PlacedAndRequestedTakesTheNewId", "", true, 0, "n1", "", true, "n1", "", -1},
        StartCase{"PlacedAndRequestedTakesAReplyWithoutId", "", true, 0, "", "", true, "", "", -1},
        StartCase{"PlacedWithoutRequestTakesNothing", "", false, 0, "n1", "", false, "", "", -1},
        StartCase{"ArmyUpgradeByEcho", "hq", false, 1, "unit3", "hq", true, "hq", "unit3", -1},
        StartCase{"SkillUpgradeByEcho", "hq", false, 2, "sk", "hq", true, "hq", "sk", -1},
        StartCase{"TrainingByEchoKeepsTheArmyId", "hq", false, 3, "u", "hq", true, "hq", "", 7},
        StartCase{"UnitJobWithAnotherEcho", "hq", false, 1, "unit3", "zz", false, "hq", "", -1},
        StartCase{"UnitJobNeverByUniqueId", "hq", false, 1, "hq", "", false, "hq", "", -1},
        StartCase{"PlacedIgnoresAnEmptyEcho", "", true, 1, "unit3", "", false, "", "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartCapture, OnlyTheRequestingPlacedBuildingCapturesAndOnlyOnce) {
    WorkRig rig;
    Building* asked = rig.placeNew(3, 2);
    // Neither building has an id, so the sent request is all that tells the two apart.
    Building* idle = rig.placeNew(5, 2);
    ASSERT_TRUE(asked && idle);
    asked->StartRequestSent();

    raiseStart(30, "first", 3, 0, "");
    rig.fixedStep();
    EXPECT_EQ(asked->s_UniqueID, "first");
    EXPECT_TRUE(asked->InUpgrade);
    EXPECT_EQ(idle->s_UniqueID, "");
    EXPECT_FALSE(idle->InUpgrade);

    // A second reply for some other new building is nobody's here.
    raiseStart(30, "second", 5, 0, "");
    rig.fixedStep();
    EXPECT_EQ(asked->s_UniqueID, "first");
    EXPECT_EQ(idle->s_UniqueID, "");
    EXPECT_FALSE(idle->InUpgrade);
}

TEST(StartCapture, ARepliedNotEnoughEndsTheWaitOfThePlacedBuilding) {
    WorkRig rig;
    Building* b = rig.placeNew(3, 2);
    ASSERT_TRUE(b);
    b->StartRequestSent();
    // The empty id with type 0 is how the refusal of a building without an id arrives. The waiting
    // request is what links it to this building.
    raiseNotEnough({{1, 500}}, 1, 4, "", 0, "");
    rig.fixedStep();
    // Result 1 opens its box in the same step, which proves that the refusal reached the building
    // before the flag is checked.
    ASSERT_EQ(rig.calls.messages.size(), 1u);
    EXPECT_FALSE(b->b_startRequested);
    // A later start reply without a request is not this building's.
    raiseStart(30, "late", 3, 0, "");
    rig.fixedStep();
    EXPECT_EQ(b->s_UniqueID, "");
    EXPECT_FALSE(b->InUpgrade);
}

// ---- construction finished ----

TEST(ConstructionFinished, APlacedBuildingNeverTakesAFinishedNotification) {
    WorkRig rig;
    Building* placed = rig.placeNew(3, 2);
    ASSERT_TRUE(placed);
    placed->StartRequestSent();  // even while its request waits
    raiseFinished("someone", 2, 5);
    // This id equals the building's own empty id, so comparing the two strings is not enough: a
    // building without an id has to be ruled out first.
    raiseFinished("", 2, 5);
    rig.fixedStep();
    EXPECT_EQ(placed->s_UniqueID, "");
    EXPECT_EQ(placed->Level, 0);
    EXPECT_EQ(rig.calls.count("modalClear"), 0u);
}

TEST(ConstructionFinished, TheOwnJobTakesModelAndLevelAndEveryBuildingStoresTheUpgrades) {
    WorkRig rig;
    // The JSON tail is added to the building's record, so it starts with an upgrade already
    // running, which the finished event can end.
    Building* mine = rig.add(3, 1, 4, 4, 2, "mine", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    Building* other = rig.add(4, 1, 10, 10, 2, "store");
    ASSERT_TRUE(mine && other && mine->InUpgrading());

    // The list names the buildings that can now be upgraded, here only the other one.
    raiseFinished("mine", 2, 2, {"store"});
    rig.fixedStep();
    EXPECT_EQ(mine->Level, 2);
    EXPECT_EQ(mine->i_currentModel, 2);
    EXPECT_FALSE(mine->InUpgrade);
    EXPECT_EQ(rig.calls.count("modalClear"), 1u);
    EXPECT_EQ(other->Level, 1);
    // Both buildings store the list, although the event finishes the job of only one and the list
    // names only the other.
    ASSERT_TRUE(other->l_upgrades && mine->l_upgrades);
    EXPECT_EQ(other->l_upgrades->size(), 1u);
    EXPECT_TRUE(other->b_upgradeAvailable) << "the grid marked the upgradable building";
}

TEST(ConstructionFinished, AUnitJobIsTakenByItsUnitIdOnly) {
    WorkRig rig;
    // The running job belongs to the unit "unit7", so the building has to answer to that id and
    // not to its own.
    Building* hq = rig.add(12, 1, 4, 4, 2, "hq",
                           R"(,"attackerUpgrade":{"id":4,"uniqueId":"unit7","type":1,)"
                           R"("timeLeft":9,"timeTotal":20})");
    ASSERT_TRUE(hq && hq->InUpgrading());
    raiseFinished("hq", 3, 3);  // the building's own id does not end a unit job
    rig.fixedStep();
    EXPECT_TRUE(hq->InUpgrade);
    EXPECT_EQ(hq->Level, 1);

    raiseFinished("unit7", 3, 3);
    rig.fixedStep();
    EXPECT_FALSE(hq->InUpgrade);
    // The unit id is cleared with the job, so a repeated notification for the same unit finds no
    // match.
    EXPECT_EQ(hq->s_unitUniqeID, "");
    EXPECT_EQ(hq->Level, 1) << "a unit job leaves the building's level";
    EXPECT_EQ(rig.calls.count("modalClear"), 1u);
}

// ---- training finished ----

struct TrainingCase {
    const char* name;
    // Compared with the job kind of the building, where 3 is training.
    int eventType;
    std::string ship;
    std::string unit;
    bool taken;
};

class TrainingMatching : public ::testing::TestWithParam<TrainingCase> {};

TEST_P(TrainingMatching, NeedsTypeShipAndUnitToMatch) {
    const TrainingCase& c = GetParam();
    WorkRig rig;
    // The ship trains unit "u5" and has its own id "ship". These and the job kind are the three
    // values the event has to match.
    Building* ship = rig.add(28, 1, 0, 0, 2, "ship",
                             R"(,"armyTraining":{"id":2,"uniqueId":"u5","timeLeft":9,)"
                             R"("timeTotal":20})");
    ASSERT_TRUE(ship && ship->InUpgrading());
    ASSERT_EQ(ship->ea_Type, KComm::eAO_ARMY_TRAINING);
    // Drops the requests recorded during setup, so the counts below start from zero.
    rig.server.clear();

    // The event carries the unit first, then the ship, then the type.
    RaiseKCommEvent(KComm::KEventTrainingFinished, c.unit, c.ship, c.eventType);
    EXPECT_EQ(rig.server.count("getUnitCountInShipsRequest"), 0u)
        << "nothing is sent from the receiving side";
    rig.fixedStep();
    EXPECT_EQ(!ship->InUpgrade, c.taken);
    EXPECT_EQ(rig.calls.count("modalClear"), c.taken ? 1u : 0u);
    // A training that is taken asks the server for the unit counts once, from the fixed step. An
    // event for another ship, unit or kind must not cause any request.
    EXPECT_EQ(rig.server.count("getUnitCountInShipsRequest"), c.taken ? 1u : 0u);
}

// The first row matches in all three values, and each other row changes exactly one of them, so a
// failing row points at the check that is missing.
INSTANTIATE_TEST_SUITE_P(Table, TrainingMatching,
                         ::testing::Values(TrainingCase{"AllMatch", 3, "ship", "u5", true},
                                           TrainingCase{"OtherType", 1, "ship", "u5", false},
                                           TrainingCase{"OtherShip", 3, "ship2", "u5", false},
                                           TrainingCase{"OtherUnit", 3, "ship", "u6", false},
                                           TrainingCase{"NoShip", 3, "", "u5", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- not enough ----

struct NotEnoughCase {
    // Selects the box: 1 and 7 ask for resources, 2 and 6 for gems, and the other values in the
    // table open nothing.
    int result;
    bool atOnce;  // the resources box opens in the same step
    bool later;   // the gems box opens 0.5 s later
};

class NotEnoughTable : public ::testing::TestWithParam<NotEnoughCase> {};

TEST_P(NotEnoughTable, OpensTheBoxTheResultAsksForAndResetsIt) {
    const NotEnoughCase& c = GetParam();
    WorkRig rig;
    Building* b = rig.add(4, 2, 4, 4, 3, "store");
    ASSERT_TRUE(b);
    raiseNotEnough({{1, 300}, {3, 40}}, c.result, 12, "store", 0, "");
    rig.fixedStep();
    // The reset happens in the same step even for results 2 and 6, so the delayed box cannot
    // depend on this field still holding its value.
    EXPECT_EQ(b->i_dataresult, 0) << "the result is reset";
    ASSERT_EQ(rig.calls.messages.size(), c.atOnce ? 1u : 0u);
    // The upgrade prompt is hidden only when the resources box opens at once; the delayed gems box
    // has not touched it at this point.
    EXPECT_EQ(rig.calls.count("upgradeAskHide"), c.atOnce ? 1u : 0u);
    if (c.atOnce) {
        const BuildingMessageRequest& m = rig.calls.messages[0];
        EXPECT_EQ(m.message, "More Resource Required");
        EXPECT_EQ(m.buttonText, "12");
        EXPECT_EQ(m.title, "Whoops!");
        EXPECT_EQ(m.behaviour, BuildingMessageRequest::Behaviour::BuyWithGem);
        EXPECT_EQ(m.sender, b->gameObject());
        ASSERT_TRUE(m.prices);
        EXPECT_EQ(*m.prices, (Missing{{1, 300}, {3, 40}}));
    }
    // Runs to just before the half second is over; the 0.1 s below then goes past it.
    rig.runFor(0.44);
    EXPECT_EQ(rig.calls.messages.size(), c.atOnce ? 1u : 0u) << "not before 0.5 s";
    rig.runFor(0.1);
    // Rows that opened their box at once must still have exactly one, so the delay adds no second
    // box.
    ASSERT_EQ(rig.calls.messages.size(), (c.atOnce || c.later) ? 1u : 0u);
    if (c.later) {
        const BuildingMessageRequest& m = rig.calls.messages[0];
        EXPECT_EQ(m.message, "There is not enough Diamonds");
        EXPECT_EQ(m.title, "Whoops!");
        EXPECT_EQ(m.sender, b->gameObject());
        // The missing resources have to outlive the delay, as the box opens long after the event
        // has been handled.
        ASSERT_TRUE(m.prices);
        EXPECT_EQ(m.prices->size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotEnoughTable,
    ::testing::Values(NotEnoughCase{1, true, false}, NotEnoughCase{7, true, false},
                      NotEnoughCase{2, false, true}, NotEnoughCase{6, false, true},
                      NotEnoughCase{0, false, false}, NotEnoughCase{3, false, false},
                      NotEnoughCase{5, false, false}),
    [](const auto& info) { return "Result" + std::to_string(info.param.result); });

TEST(NotEnough, AUnitJobIsMatchedByEchoAndKeepsItsUnitId) {
    WorkRig rig;
    Building* hq = rig.add(12, 1, 4, 4, 2, "hq");
    Building* other = rig.add(12, 1, 20, 20, 2, "hq2");
    ASSERT_TRUE(hq && other);
    // The unique id is the unit's and the echo is the building's. The building keeps the unit id
    // and the job kind even though the job was refused.
    raiseNotEnough({{2, 10}}, 1, 3, "unit9", 1, "hq");
    rig.fixedStep();
    EXPECT_EQ(hq->s_unitUniqeID, "unit9");
    EXPECT_EQ(hq->ea_Type, KComm::eAO_ARMY);
    ASSERT_EQ(rig.calls.messages.size(), 1u);
    EXPECT_EQ(rig.calls.messages[0].sender, hq->gameObject());
    EXPECT_EQ(other->s_unitUniqeID, "");
}

// ---- hand-off and order ----

TEST(HandOff, EventsFromTheReceivingThreadWaitForTheFixedStep) {
    WorkRig rig;
    Building* mine = rig.add(3, 1, 4, 4, 2, "mine", R"(,"upgrade":{"timeLeft":5,"timeTotal":60})");
    ASSERT_TRUE(mine);
    // The thread is joined before anything is checked, so the test has no race of its own.
    // Whatever is still unchanged afterwards was queued by the handlers and not applied by them.
    std::thread receive([] {
        raiseFinished("mine", 2, 2);
        RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"mine", 250}}));
    });
    receive.join();
    EXPECT_TRUE(mine->InUpgrade) << "nothing changes on the receiving thread";
    EXPECT_EQ(mine->Level, 1);
    EXPECT_TRUE(mine->Collectable);
    // One step applies both events: unlike a finished unit job, a finished construction does not
    // end the step before the harvest.
    rig.fixedStep();
    EXPECT_FALSE(mine->InUpgrade);
    EXPECT_EQ(mine->Level, 2);
    EXPECT_FALSE(mine->Collectable);
    EXPECT_EQ(rig.calls.count("collectLabel:mine:250"), 1u);
}

TEST(FixedStepOrder, AFinishedUnitJobEndsTheStepAndTheHarvestWaitsForTheNext) {
    WorkRig rig;
    Building* hq = rig.add(12, 1, 4, 4, 2, "hq",
                           R"(,"attackerUpgrade":{"id":4,"uniqueId":"unit7","type":1,)"
                           R"("timeLeft":9,"timeTotal":20})");
    ASSERT_TRUE(hq);
    raiseFinished("unit7", 0, 0);
    // The building's record comes second, so the whole list has to be searched and not just its
    // first entry.
    RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"other", 5}, {"hq", 40}}));
    rig.fixedStep();
    EXPECT_FALSE(hq->InUpgrade);
    EXPECT_TRUE(hq->Collectable) << "the rest of that step is skipped";
    EXPECT_EQ(rig.calls.count("collectLabel:hq:40"), 0u);
    // The skipped harvest was kept and not lost: this step applies it without a new event.
    rig.fixedStep();
    EXPECT_FALSE(hq->Collectable);
    EXPECT_EQ(rig.calls.count("collectLabel:hq:40"), 1u);
}

TEST(FixedStepOrder, AHarvestNamingAnotherBuildingChangesNothing) {
    WorkRig rig;
    Building* mine = rig.add(3, 1, 4, 4, 2, "mine");
    Building* placed = rig.placeNew(3, 2);
    ASSERT_TRUE(mine && placed);
    // The second record has an empty id, which equals that of the placed building, so a plain
    // comparison would harvest it.
    RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"else", 5}, {"", 9}}));
    rig.fixedStep();
    EXPECT_TRUE(mine->Collectable);
    EXPECT_TRUE(placed->Collectable) << "a building without an id is named by no record";
    // `rfind` with position 0 looks only at the start of the string, so a result of 0 means the
    // call begins with "collectLabel". No such call may exist for any building.
    for (const std::string& call : rig.calls.list)
        EXPECT_NE(call.rfind("collectLabel", 0), 0u) << call;
}

// ---- subscriptions ----

TEST(Subscriptions, ADestroyedBuildingHearsNothingAndAReconnectSubscribesOnce) {
    WorkRig rig;
    Building* mine = rig.add(3, 1, 4, 4, 2, "mine");
    ASSERT_TRUE(mine);
    KComm::ClearAllEvents();  // what closing the connection does
    // Raising returns false when the event has no handler left, which shows that the subscriptions
    // are really gone.
    EXPECT_FALSE(RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"mine", 1}})));
    mine->AddAllEvents();
    // The second call stands for a reconnect that subscribes again. If it added another set of
    // handlers, the harvest below could be collected twice.
    mine->AddAllEvents();
    EXPECT_TRUE(RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"mine", 7}})));
    rig.fixedStep();
    EXPECT_EQ(rig.calls.count("collectLabel:mine:7"), 1u) << "one subscription, one harvest";

    engine::Object::Destroy(mine->gameObject());
    rig.fixedStep();
    // False means that no handler is left, which is stronger than an event being heard and
    // ignored. A handler kept after the destruction would be called on a building that no longer
    // exists.
    EXPECT_FALSE(RaiseKCommEvent(KComm::KEventProductsHaverst, harvestOf({{"mine", 7}})));
    // The finished event has a subscription of its own, so it is checked separately from the
    // harvest.
    EXPECT_FALSE(RaiseKCommEvent(KComm::KEventConstructionFinished, std::string("mine"), 1, 1,
                                 false, false, upgradesOf({})));
}

}  // namespace
