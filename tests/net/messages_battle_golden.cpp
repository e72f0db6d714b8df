// One golden sample per battle-side kind, as the server writes it, with every field checked.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/battle/ship_army_messages.h"
#include "tests/net/messages_battle_support.h"

namespace {

using namespace KorvelinGameComm::protocol::messages::generic;
using battle_messages_test::decodeBattleAs;
using battle_messages_test::expectFields;
using battle_messages_test::F;
using Types = KorvelinGameComm::KResponseMessageTypes::eMessageTypes;
using battle_messages_test::kNull;

// Turns an enumerator into the std::int32_t that the MESSAGETYPE checks compare against. The tests
// name the enumerator instead of its number, so renumbering the enum does not break them. What
// they pin is that a JSON body under a given top-level key comes out carrying the matching kind.
constexpr std::int32_t value(Types type) {
    return static_cast<std::int32_t>(type);
}

// The two objects cover opposite cases. The first can be upgraded, leaves out "whyCantUpgrade" and
// has two prices. The second cannot, gives a reason and has an empty price list. The flags arrive
// as 1 and 0 and must read as true and false. An explicit null in "errorMessage" must read as
// empty text, while the missing "whyCantUpgrade" must stay null, so the two text fields follow
// different rules and should not be unified.
TEST(BattleMessagesGolden, ListOfAttackerObjects) {
    const auto m = decodeBattleAs<attacker::KGetListOfAttackerObjectsResponse>(R"({
        "getListOfAttackerObjectsResponse": {
            "result": 0, "type": 1, "errorMessage": null,
            "objects": [
                {"canUpgrade": 1, "id": 3, "uniqueId": "ao-5521",
                 "upgradePrice": [{"resourceType": 1, "value": 1500},
                                  {"resourceType": 4, "value": 320}]},
                {"canUpgrade": 0, "id": 7, "whyCantUpgrade": "Upgrade the Barracks first",
                 "uniqueId": "ao-5522", "upgradePrice": []}
            ]}})");
    // A fatal assertion returns from the test body, so a failed decode ends here instead of being
    // dereferenced on the next line. Every golden test keeps this as its first check after
    // decoding.
    ASSERT_TRUE(m);
    // The size has to be settled before references to elements 0 and 1 are taken, since indexing a
    // shorter list would be undefined. It also fails the test if an extra element appears.
    ASSERT_EQ(m->Objects.size(), 2u);
    const auto& a = m->Objects[0];
    const auto& b = m->Objects[1];
    // Only the first object's prices are guarded, because rows below index them. The second
    // object's list is never indexed: its size is itself a row, expected to be 0.
    ASSERT_EQ(a.UpgradePrice.size(), 2u);
    // Each row gives a label, the decoded value and the expected value. The whole braced list is
    // evaluated before expectFields is entered, so every index and pointer used in a row must
    // already have been checked above. A new row that reaches into another list or optional part
    // needs its own assertion before this call.
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getListOfAttackerObjectsResponse)),
        F("Result", m->Result, 0),
        F("Type", m->Type, 1),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Objects[0].CanUpgrade", a.CanUpgrade, true),
        F("Objects[0].ID", a.ID, 3),
        F("Objects[0].WhyCantUpgrade", a.WhyCantUpgrade, kNull),
        F("Objects[0].UniqueId", a.UniqueId, "ao-5521"),
        F("Objects[0].UpgradePrice[0].ResourceType", a.UpgradePrice[0].ResourceType, 1),
        F("Objects[0].UpgradePrice[0].Value", a.UpgradePrice[0].Value, 1500),
        F("Objects[0].UpgradePrice[1].ResourceType", a.UpgradePrice[1].ResourceType, 4),
        F("Objects[0].UpgradePrice[1].Value", a.UpgradePrice[1].Value, 320),
        F("Objects[1].CanUpgrade", b.CanUpgrade, false),
        F("Objects[1].ID", b.ID, 7),
        F("Objects[1].WhyCantUpgrade", b.WhyCantUpgrade, "Upgrade the Barracks first"),
        F("Objects[1].UniqueId", b.UniqueId, "ao-5522"),
        F("Objects[1].UpgradePrice.size", b.UpgradePrice.size(), 0),
    });
}

// Covers an object nested under "default" that holds a list of its own. The two infos carry their
// "value" in different JSON forms, a quoted "450" and a bare 2.5, and both must end up as text in
// the same member. The outer "type" of 2 and the inner "lvl" of 3 differ, so reading one in place
// of the other would show.
TEST(BattleMessagesGolden, DefaultAttackerInfo) {
    const auto m = decodeBattleAs<attacker::KGetDefaultAttackerInfoResponse>(R"({
        "getDefaultAttackerInfoResponse": {
            "result": 0, "type": 2, "errorMessage": "", "uniqueId": "sk-0042",
            "default": {"name": "Lightning", "desc": "Strikes one building", "lvl": 3,
                        "infos": [{"name": "Damage", "value": "450", "iconId": 11},
                                  {"name": "Radius", "value": 2.5, "iconId": 14}]}}})");
    ASSERT_TRUE(m);
    // Default is a plain member, not a pointer, so it needs no null check. Only the list inside it
    // has to be measured before the rows index it.
    const auto& d = m->Default;
    ASSERT_EQ(d.Infos.size(), 2u);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getDefaultAttackerInfoResponse)),
        F("Result", m->Result, 0),
        F("Type", m->Type, 2),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("UniqueId", m->UniqueId, "sk-0042"),
        F("Default.Name", d.Name, "Lightning"),
        F("Default.Desc", d.Desc, "Strikes one building"),
        F("Default.Lvl", d.Lvl, 3),
        F("Default.Infos[0].Name", d.Infos[0].Name, "Damage"),
        F("Default.Infos[0].Value", d.Infos[0].Value, "450"),
        F("Default.Infos[0].IconId", d.Infos[0].IconId, 11),
        F("Default.Infos[1].Name", d.Infos[1].Name, "Radius"),
        // A number where display text is expected reads as its decimal text.
        F("Default.Infos[1].Value", d.Infos[1].Value, "2.5"),
        F("Default.Infos[1].IconId", d.Infos[1].IconId, 14),
    });
}

// A refusal with a non-zero result still carries a full body, and all of it must be decoded: the
// test expects result 3 together with level, time, infos and costs. The two explanations differ on
// purpose in wording, "Laboratory busy" outside and "Laboratory is busy" inside, so a mix-up of
// ErrorMessage and WhyCantUpgrade cannot pass.
TEST(BattleMessagesGolden, UpgradeAttackerInfo) {
    const auto m = decodeBattleAs<attacker::KGetUpgradeAttackerInfoResponse>(R"({
        "getUpgradeAttackerInfoResponse": {
            "result": 3, "type": 1, "errorMessage": "Laboratory busy", "uniqueId": "ao-5521",
            "upgrade": {"name": "Swordsman", "whyCantUpgrade": "Laboratory is busy", "lvl": 4,
                        "time": 7200, "canUpgrade": 0,
                        "infos": [{"name": "Hitpoints", "value": "380", "iconId": 2}],
                        "costs": [{"resourceType": 2, "value": 9000},
                                  {"resourceType": 3, "value": 1200}]}}})");
    ASSERT_TRUE(m);
    const auto& u = m->Upgrade;
    // The lists have different lengths, one info and two costs, so each needs its own check, and
    // filling one from the other's key would fail here.
    ASSERT_EQ(u.Infos.size(), 1u);
    ASSERT_EQ(u.Costs.size(), 2u);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getUpgradeAttackerInfoResponse)),
        F("Result", m->Result, 3),
        F("Type", m->Type, 1),
        F("ErrorMessage", m->ErrorMessage, "Laboratory busy"),
        F("UniqueId", m->UniqueId, "ao-5521"),
        F("Upgrade.Name", u.Name, "Swordsman"),
        F("Upgrade.WhyCantUpgrade", u.WhyCantUpgrade, "Laboratory is busy"),
        F("Upgrade.Lvl", u.Lvl, 4),
        F("Upgrade.Time", u.Time, 7200),
        F("Upgrade.CanUpgrade", u.CanUpgrade, false),
        F("Upgrade.Infos[0].Name", u.Infos[0].Name, "Hitpoints"),
        F("Upgrade.Infos[0].Value", u.Infos[0].Value, "380"),
        F("Upgrade.Infos[0].IconId", u.Infos[0].IconId, 2),
        F("Upgrade.Costs[0].ResourceType", u.Costs[0].ResourceType, 2),
        F("Upgrade.Costs[0].Value", u.Costs[0].Value, 9000),
        F("Upgrade.Costs[1].ResourceType", u.Costs[1].ResourceType, 3),
        F("Upgrade.Costs[1].Value", u.Costs[1].Value, 1200),
    });
}

// The deepest nesting in these samples: the cost sits inside the training, which sits inside the
// available space. The present army and the free space use different numbers, id 4 with count 12
// against id 5 with count 8, so values read from the wrong object are noticed.
TEST(BattleMessagesGolden, CurrentArmies) {
    const auto m = decodeBattleAs<attacker::KGetCurrentArmiesResponse>(R"({
        "getCurrentArmiesResponse": {
            "result": 0, "errorMessage": "", "shipUniqueId": "ship-17",
            "army": {"id": 4, "count": 12, "maxCount": 20, "uniqueId": "army-88"},
            "availableSpace": {"armyId": 5, "armyCount": 8,
                               "training": {"time": 45,
                                            "cost": {"resourceType": 1, "value": 60}}}}})");
    ASSERT_TRUE(m);
    const auto& s = m->AvailableSpace;
    // Training is held by value but its Cost is a pointer, so the cost is the one step on this
    // path that can be null. The two rows that read through it depend on this check.
    ASSERT_NE(s.Training.Cost, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getCurrentArmiesResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("ShipUniqueId", m->ShipUniqueId, "ship-17"),
        F("Army.Id", m->Army.Id, 4),
        F("Army.Count", m->Army.Count, 12),
        F("Army.MaxCount", m->Army.MaxCount, 20),
        F("Army.UniqueId", m->Army.UniqueId, "army-88"),
        F("AvailableSpace.ArmyId", s.ArmyId, 5),
        F("AvailableSpace.ArmyCount", s.ArmyCount, 8),
        F("AvailableSpace.Training.Time", s.Training.Time, 45),
        F("AvailableSpace.Training.Cost.ResourceType", s.Training.Cost->ResourceType, 1),
        F("AvailableSpace.Training.Cost.Value", s.Training.Cost->Value, 60),
    });
}

// One army can be chosen and has training data; the other cannot and has a reason instead. The
// sample leaves out "errorMessage" altogether and still expects empty text, the same outcome as an
// explicit null in ListOfAttackerObjects. The first army's missing "whyCantChoose" must stay null.
TEST(BattleMessagesGolden, ListOfArmies) {
    const auto m = decodeBattleAs<attacker::KGetListOfArmiesResponse>(R"({
        "getListOfArmiesResponse": {
            "result": 0,
            "armies": [
                {"id": 1, "count": 20, "uniqueId": "army-1", "canChoose": 1,
                 "training": {"time": 30, "cost": {"resourceType": 1, "value": 25}}},
                {"id": 5, "count": 6, "uniqueId": "army-5", "canChoose": 0,
                 "whyCantChoose": "Requires Barracks level 4"}
            ]}})");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Armies.size(), 2u);
    const auto& a = m->Armies[0];
    const auto& b = m->Armies[1];
    // Here Training is itself a pointer, unlike the Training member in CurrentArmies, so the path
    // takes two checks, outer before inner. Swapping them would dereference Training before it is
    // known to exist.
    ASSERT_NE(a.Training, nullptr);
    ASSERT_NE(a.Training->Cost, nullptr);
    // The second army has no "training" key, and that must leave the pointer null, not an object
    // full of zeros. Nothing below dereferences it, so a non-fatal check is enough and the field
    // rows still run if it fails.
    EXPECT_EQ(b.Training, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getListOfArmiesResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Armies[0].Id", a.Id, 1),
        F("Armies[0].Count", a.Count, 20),
        F("Armies[0].UniqueId", a.UniqueId, "army-1"),
        F("Armies[0].CanChoose", a.CanChoose, true),
        F("Armies[0].WhyCantChoose", a.WhyCantChoose, kNull),
        F("Armies[0].Training.Time", a.Training->Time, 30),
        F("Armies[0].Training.Cost.ResourceType", a.Training->Cost->ResourceType, 1),
        F("Armies[0].Training.Cost.Value", a.Training->Cost->Value, 25),
        F("Armies[1].Id", b.Id, 5),
        F("Armies[1].Count", b.Count, 6),
        F("Armies[1].UniqueId", b.UniqueId, "army-5"),
        F("Armies[1].CanChoose", b.CanChoose, false),
        F("Armies[1].WhyCantChoose", b.WhyCantChoose, "Requires Barracks level 4"),
    });
}

// Another refusal with a complete body, this time listing what is lacking. The entries under
// "required" name their kind with the key "type", which fills MaterialType, whereas the price
// lists of the upgrade messages use "resourceType" and fill ResourceType. The two shapes look
// alike but are not interchangeable. Start and end differ by 360, so reading one time into both
// members would fail.
TEST(BattleMessagesGolden, StartTraining) {
    const auto m = decodeBattleAs<attacker::KStartTrainingResponse>(R"({
        "startTrainingResponse": {
            "result": 7, "errorMessage": "Not enough resources", "shipUniqueId": "ship-17",
            "armyId": 4, "armyUniqueId": "army-88",
            "maxTrainable": {"maxCount": 8, "costType": 1, "costValue": 480},
            "training": {"startTime": 1767000000, "endTime": 1767000360},
            "required": {"resources": [{"type": 1, "value": 230}, {"type": 4, "value": 15}],
                         "gem": 14}}})");
    ASSERT_TRUE(m);
    // Required is a plain member in this message, so its list can be measured directly.
    // FindOpponent has a member of the same name that is a pointer and needs a null check first.
    ASSERT_EQ(m->Required.Resources.size(), 2u);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::startTrainingResponse)),
        F("Result", m->Result, 7),
        F("ErrorMessage", m->ErrorMessage, "Not enough resources"),
        F("ShipUniqueId", m->ShipUniqueId, "ship-17"),
        F("ArmyId", m->ArmyId, 4),
        F("ArmyUniqueId", m->ArmyUniqueId, "army-88"),
        F("MaxTrainable.MaxCount", m->MaxTrainable.MaxCount, 8),
        F("MaxTrainable.CostType", m->MaxTrainable.CostType, 1),
        F("MaxTrainable.CostValue", m->MaxTrainable.CostValue, 480),
        F("Training.StartTime", m->Training.StartTime, 1767000000),
        F("Training.EndTime", m->Training.EndTime, 1767000360),
        F("Required.Resources[0].MaterialType", m->Required.Resources[0].MaterialType, 1),
        F("Required.Resources[0].Value", m->Required.Resources[0].Value, 230),
        F("Required.Resources[1].MaterialType", m->Required.Resources[1].MaterialType, 4),
        F("Required.Resources[1].Value", m->Required.Resources[1].Value, 15),
        F("Required.Gem", m->Required.Gem, 14),
    });
}

// A notification, so the sample has neither a result nor an error message, just the two
// identifiers. Their values begin with "army-" and "ship-", which makes an exchange of the two
// visible at once.
TEST(BattleMessagesGolden, TrainingFinished) {
    const auto m = decodeBattleAs<notification::KTrainingFinishedNotify>(
        R"({"trainingFinishedNotify": {"armyUniqueId": "army-88", "shipUniqueId": "ship-17"}})");
    ASSERT_TRUE(m);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::trainingFinishedNotify)),
        F("ArmyUniqueId", m->ArmyUniqueId, "army-88"),
        F("ShipUniqueId", m->ShipUniqueId, "ship-17"),
    });
}

// The result is 2 and gold is short, yet the opponent id, cost and lobby time must be read all the
// same. The shortfall is one resource entry, 120 of type 1, plus a separate gem count of 3 that is
// not part of the list.
TEST(BattleMessagesGolden, FindOpponent) {
    const auto m = decodeBattleAs<attack::KFindOpponentResponse>(R"({
        "findOpponentResponse": {
            "result": 2, "errorMessage": "Not enough gold", "opponentId": 40213,
            "attackCost": 350, "lobbyEndTime": 1767000030,
            "required": {"resources": [{"type": 1, "value": 120}], "gem": 3}}})");
    ASSERT_TRUE(m);
    // Required is a pointer here, so it must be known to be non-null before its list is measured,
    // and the list must be measured before element 0 is read.
    ASSERT_NE(m->Required, nullptr);
    ASSERT_EQ(m->Required->Resources.size(), 1u);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::findOpponentResponse)),
        F("Result", m->Result, 2),
        F("ErrorMessage", m->ErrorMessage, "Not enough gold"),
        F("OpponentId", m->OpponentId, 40213),
        F("AttackCost", m->AttackCost, 350),
        F("LobbyEndTime", m->LobbyEndTime, 1767000030),
        F("Required.Resources[0].MaterialType", m->Required->Resources[0].MaterialType, 1),
        F("Required.Resources[0].Value", m->Required->Resources[0].Value, 120),
        F("Required.Gem", m->Required->Gem, 3),
    });
}

// Two buildings are needed because the town hall is mostly the zero case: its id, damage,
// construction flag and stun time are all 0, which a field that was never filled would match too.
// The cannon gives the same fields non-zero values, 12, 42.5, 1 and 1.25, and so shows that they
// are really read. It is also the one with an attack range.
TEST(BattleMessagesGolden, OpponentMap) {
    const auto m = decodeBattleAs<attack::KGetOpponentMapResponse>(R"({
        "getOpponentMapResponse": {
            "result": 0, "errorMessage": "", "startTime": 1767000030, "endTime": 1767000210,
            "opponentData": {"id": 40213, "name": "IronMaw", "currentLvl": 17, "victoryCup": 912,
                             "maxWonCup": 28,
                             "resources": [{"type": 1, "value": 52000},
                                           {"type": 2, "value": 48000}]},
            "opponentBuildings": [
                {"id": 0, "uniqueId": "b-1", "name": "Town Hall", "lvl": 6, "model": 7,
                 "health": 4200, "size": 4, "tileposx": 18, "tileposy": 20, "damage": 0,
                 "underConstruction": 0, "stunDuration": 0},
                {"id": 12, "uniqueId": "b-9", "name": "Cannon", "lvl": 3, "model": 2,
                 "health": 900, "size": 3, "tileposx": 7, "tileposy": 31, "damage": 42.5,
                 "underConstruction": 1, "stunDuration": 1.25,
                 "attackRange": {"from": 2.7, "to": 9.5}}
            ]}})");
    ASSERT_TRUE(m);
    // OpponentData is a plain member, but the resource list inside it is optional, so the check
    // for presence belongs to the list and not to the object.
    const auto& o = m->OpponentData;
    // Presence comes before size: using -> on an empty optional is undefined behaviour. The
    // building list below follows the same two steps.
    ASSERT_TRUE(o.Resources.has_value());
    ASSERT_EQ(o.Resources->size(), 2u);
    ASSERT_TRUE(m->OpponentBuildings.has_value());
    ASSERT_EQ(m->OpponentBuildings->size(), 2u);
    // These references point into the list owned by m, so they stay valid to the end of the test.
    // They are bound only after both the presence and the length of the list are confirmed.
    const auto& hall = (*m->OpponentBuildings)[0];
    const auto& cannon = (*m->OpponentBuildings)[1];
    // The hall's JSON has no "attackRange", and a building without one must end up with a null
    // pointer, not a range from 0 to 0. The check is non-fatal because no row reads the hall's
    // range.
    EXPECT_EQ(hall.AttackRange, nullptr);
    // The last two rows read through this pointer, so here a missing range has to stop the test.
    ASSERT_NE(cannon.AttackRange, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getOpponentMapResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("StartTime", m->StartTime, 1767000030),
        F("EndTime", m->EndTime, 1767000210),
        F("OpponentData.Id", o.Id, 40213),
        F("OpponentData.Name", o.Name, "IronMaw"),
        F("OpponentData.CurrentLvl", o.CurrentLvl, 17),
        F("OpponentData.VictoryCup", o.VictoryCup, 912),
        F("OpponentData.MaxWonCup", o.MaxWonCup, 28),
        F("OpponentData.Resources[0].MaterialType", (*o.Resources)[0].MaterialType, 1),
        F("OpponentData.Resources[0].Value", (*o.Resources)[0].Value, 52000),
        F("OpponentData.Resources[1].MaterialType", (*o.Resources)[1].MaterialType, 2),
        F("OpponentData.Resources[1].Value", (*o.Resources)[1].Value, 48000),
        F("OpponentBuildings[0].Id", hall.Id, 0),
        F("OpponentBuildings[0].UniqueId", hall.UniqueId, "b-1"),
        F("OpponentBuildings[0].Name", hall.Name, "Town Hall"),
        F("OpponentBuildings[0].Lvl", hall.Lvl, 6),
        F("OpponentBuildings[0].Model", hall.Model, 7),
        F("OpponentBuildings[0].Health", hall.Health, 4200),
        F("OpponentBuildings[0].Size", hall.Size, 4),
        F("OpponentBuildings[0].TileposX", hall.TileposX, 18),
        F("OpponentBuildings[0].TileposY", hall.TileposY, 20),
        F("OpponentBuildings[0].Damage", hall.Damage, 0.0),
        F("OpponentBuildings[0].UnderConstruction", hall.UnderConstruction, false),
        F("OpponentBuildings[0].StunDuration", hall.StunDuration, 0.0),
        F("OpponentBuildings[1].Id", cannon.Id, 12),
        F("OpponentBuildings[1].UniqueId", cannon.UniqueId, "b-9"),
        F("OpponentBuildings[1].Name", cannon.Name, "Cannon"),
        F("OpponentBuildings[1].Lvl", cannon.Lvl, 3),
        F("OpponentBuildings[1].Model", cannon.Model, 2),
        F("OpponentBuildings[1].Health", cannon.Health, 900),
        F("OpponentBuildings[1].Size", cannon.Size, 3),
        F("OpponentBuildings[1].TileposX", cannon.TileposX, 7),
        F("OpponentBuildings[1].TileposY", cannon.TileposY, 31),
        F("OpponentBuildings[1].Damage", cannon.Damage, 42.5),
        F("OpponentBuildings[1].UnderConstruction", cannon.UnderConstruction, true),
        F("OpponentBuildings[1].StunDuration", cannon.StunDuration, 1.25),
        // The inner reach is read as an integer: its fraction is lost.
        F("OpponentBuildings[1].AttackRange.From", cannon.AttackRange->From, 2.0),
        F("OpponentBuildings[1].AttackRange.To", cannon.AttackRange->To, 9.5),
    });
}

// Three independent lists in one answer, each with two entries. The first army omits "overTimeDmg"
// and must read as 0, while the second sets it to 4; a missing number is thus zero here, unlike
// the missing reason texts elsewhere, which stay null. Whole numbers such as a damage of 6 or a
// duration of 20 must also be accepted by fields that hold fractions, next to 14.5 and 0.5.
TEST(BattleMessagesGolden, Army) {
    const auto m = decodeBattleAs<attack::KGetArmyResponse>(R"({
        "getArmyResponse": {
            "result": 0, "skillPoint": 30, "errorMessage": "",
            "armies": [
                {"id": 1, "uniqueId": "army-1", "health": 120, "heal": 0, "damage": 14.5,
                 "name": "Swordsman", "lvl": 3},
                {"id": 6, "uniqueId": "army-6", "health": 300, "heal": 8.25, "damage": 6,
                 "name": "Priest", "lvl": 2, "overTimeDmg": 4}
            ],
            "skills": [
                {"id": 10, "uniqueId": "sk-10", "isAvailable": 1, "cost": 6, "heal": 0,
                 "damage": 450, "duration": 0.5, "dragonCount": 0},
                {"id": 16, "uniqueId": "sk-16", "isAvailable": 0, "cost": 12, "heal": 35.5,
                 "damage": 80, "duration": 20, "dragonCount": 3}
            ],
            "ships": [
                {"armyId": 1, "armyCount": 20, "model": 1, "uniqueId": "ship-17"},
                {"armyId": 6, "armyCount": 4, "model": 2, "uniqueId": "ship-18"}
            ]}})");
    ASSERT_TRUE(m);
    // Each of the three lists can be absent, so all are tested before any is measured. The &&
    // combines them into one assertion, which means a failure does not say which list was missing.
    ASSERT_TRUE(m->Armies && m->Skills && m->Ships);
    ASSERT_EQ(m->Armies->size(), 2u);
    ASSERT_EQ(m->Skills->size(), 2u);
    ASSERT_EQ(m->Ships->size(), 2u);
    // The short names keep the rows readable. Entry 0 and entry 1 of each list differ in every
    // identifier, so a decoder that repeated the first element would be caught.
    const auto& a0 = (*m->Armies)[0];
    const auto& a1 = (*m->Armies)[1];
    const auto& s0 = (*m->Skills)[0];
    const auto& s1 = (*m->Skills)[1];
    const auto& sh0 = (*m->Ships)[0];
    const auto& sh1 = (*m->Ships)[1];
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getArmyResponse)),
        F("Result", m->Result, 0),
        F("SkillPoint", m->SkillPoint, 30),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Armies[0].Id", a0.Id, 1),
        F("Armies[0].UniqueId", a0.UniqueId, "army-1"),
        F("Armies[0].Health", a0.Health, 120),
        F("Armies[0].Heal", a0.Heal, 0.0),
        F("Armies[0].Damage", a0.Damage, 14.5),
        F("Armies[0].Name", a0.Name, "Swordsman"),
        F("Armies[0].Lvl", a0.Lvl, 3),
        F("Armies[0].OverTimeDmg", a0.OverTimeDmg, 0),
        F("Armies[1].Id", a1.Id, 6),
        F("Armies[1].UniqueId", a1.UniqueId, "army-6"),
        F("Armies[1].Health", a1.Health, 300),
        F("Armies[1].Heal", a1.Heal, 8.25),
        F("Armies[1].Damage", a1.Damage, 6.0),
        F("Armies[1].Name", a1.Name, "Priest"),
        F("Armies[1].Lvl", a1.Lvl, 2),
        F("Armies[1].OverTimeDmg", a1.OverTimeDmg, 4),
        F("Skills[0].Id", s0.Id, 10),
        F("Skills[0].UniqueId", s0.UniqueId, "sk-10"),
        F("Skills[0].IsAvailable", s0.IsAvailable, true),
        F("Skills[0].Cost", s0.Cost, 6),
        F("Skills[0].Heal", s0.Heal, 0.0),
        F("Skills[0].Damage", s0.Damage, 450.0),
        F("Skills[0].Duration", s0.Duration, 0.5),
        F("Skills[0].DragonCount", s0.DragonCount, 0),
        F("Skills[1].Id", s1.Id, 16),
        F("Skills[1].UniqueId", s1.UniqueId, "sk-16"),
        F("Skills[1].IsAvailable", s1.IsAvailable, false),
        F("Skills[1].Cost", s1.Cost, 12),
        F("Skills[1].Heal", s1.Heal, 35.5),
        F("Skills[1].Damage", s1.Damage, 80.0),
        F("Skills[1].Duration", s1.Duration, 20.0),
        F("Skills[1].DragonCount", s1.DragonCount, 3),
        F("Ships[0].ArmyId", sh0.ArmyId, 1),
        F("Ships[0].ArmyCount", sh0.ArmyCount, 20),
        F("Ships[0].Model", sh0.Model, 1),
        F("Ships[0].UniqueId", sh0.UniqueId, "ship-17"),
        F("Ships[1].ArmyId", sh1.ArmyId, 6),
        F("Ships[1].ArmyCount", sh1.ArmyCount, 4),
        F("Ships[1].Model", sh1.Model, 2),
        F("Ships[1].UniqueId", sh1.UniqueId, "ship-18"),
    });
}

// Progress of a running attack together with the state of one skill. All the numbers in the body
// apart from the result are different, 18, 1, 52, 12 and 9, so no two fields can be exchanged
// without a row failing.
TEST(BattleMessagesGolden, ReportAttackState) {
    const auto m = decodeBattleAs<attack::KReportAttackStateResponse>(R"({
        "reportAttackStateResponse": {
            "result": 0, "errorMessage": "", "energy": 18, "starCount": 1, "progress": 52,
            "skill": {"id": 12, "uniqueId": "sk-12", "nextUseCost": 9}}})");
    ASSERT_TRUE(m);
    // The skill is held by pointer, and three rows read through it.
    ASSERT_NE(m->Skill, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::reportAttackStateResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Energy", m->Energy, 18),
        F("StarCount", m->StarCount, 1),
        F("Progress", m->Progress, 52),
        F("Skill.Id", m->Skill->Id, 12),
        F("Skill.UniqueId", m->Skill->UniqueId, "sk-12"),
        F("Skill.NextUseCost", m->Skill->NextUseCost, 9),
    });
}

// The answer to a start request, with a result and an error text around the two times.
// StartAttackNotify further down carries the same times under another top-level key and must
// decode to a different class and kind. The times are 180 apart, so a swap is visible.
TEST(BattleMessagesGolden, StartAttack) {
    const auto m = decodeBattleAs<attack::KStartAttackResponse>(R"({
        "startAttackResponse": {"result": 0, "errorMessage": "", "startTime": 1767000030,
                                "endTime": 1767000210}})");
    ASSERT_TRUE(m);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::startAttackResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("StartTime", m->StartTime, 1767000030),
        F("EndTime", m->EndTime, 1767000210),
    });
}

// The smallest answer in the set: a non-zero result and its text, with nothing else to decode.
TEST(BattleMessagesGolden, QuitAttack) {
    const auto m = decodeBattleAs<attack::KQuitAttackResponse>(
        R"({"quitAttackResponse": {"result": 4, "errorMessage": "No attack running"}})");
    ASSERT_TRUE(m);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::quitAttackResponse)),
        F("Result", m->Result, 4),
        F("ErrorMessage", m->ErrorMessage, "No attack running"),
    });
}

// A notification whose win flag arrives as the number 1 and must read as true. Resources use the
// "type" and "value" keys, destroyed units use "unitId" and "unitCount", so the two lists of pairs
// need separate element types.
TEST(BattleMessagesGolden, EndAttack) {
    const auto m = decodeBattleAs<notification::KEndAttackNotify>(R"({
        "endAttackNotify": {
            "starCount": 2, "cupCount": 21, "isWin": 1,
            "resources": [{"type": 1, "value": 15200}, {"type": 3, "value": 800}],
            "destroyedUnits": [{"unitId": 1, "unitCount": 9}, {"unitId": 6, "unitCount": 2}]}})");
    ASSERT_TRUE(m);
    // Both lists can be absent, and the references r and d below dereference them, so this check
    // must stay ahead of those bindings.
    ASSERT_TRUE(m->Resources && m->DestroyedUnits);
    ASSERT_EQ(m->Resources->size(), 2u);
    ASSERT_EQ(m->DestroyedUnits->size(), 2u);
    // Bound only once presence and size are known. They are references into m, not copies.
    const auto& r = *m->Resources;
    const auto& d = *m->DestroyedUnits;
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::endAttackNotify)),
        F("StarCount", m->StarCount, 2),
        F("CupCount", m->CupCount, 21),
        F("IsWin", m->IsWin, true),
        F("Resources[0].MaterialType", r[0].MaterialType, 1),
        F("Resources[0].Value", r[0].Value, 15200),
        F("Resources[1].MaterialType", r[1].MaterialType, 3),
        F("Resources[1].Value", r[1].Value, 800),
        F("DestroyedUnits[0].UnitId", d[0].UnitId, 1),
        F("DestroyedUnits[0].UnitCount", d[0].UnitCount, 9),
        F("DestroyedUnits[1].UnitId", d[1].UnitId, 6),
        F("DestroyedUnits[1].UnitCount", d[1].UnitCount, 2),
    });
}

// The first ship is full, 20 of 20, and would not reveal a swap of count and maximum. The second,
// 4 of 10, does. Note the spelling: the key "unitId" fills UnitID here, while the destroyed units
// of EndAttack fill UnitId from the same key.
TEST(BattleMessagesGolden, UnitCountInShips) {
    const auto m = decodeBattleAs<attacker::KGetUnitCountInShipsResponse>(R"({
        "getUnitCountInShipsResponse": {
            "result": 0, "errorMessage": "",
            "ships": [
                {"shipUniqueId": "ship-17", "unitId": 1, "unitCount": 20, "unitMaxCount": 20},
                {"shipUniqueId": "ship-18", "unitId": 6, "unitCount": 4, "unitMaxCount": 10}
            ]}})");
    ASSERT_TRUE(m);
    // Ships is a plain list in this message and can be measured at once, whereas the Ships of the
    // army answer has to be tested for presence first.
    ASSERT_EQ(m->Ships.size(), 2u);
    const auto& a = m->Ships[0];
    const auto& b = m->Ships[1];
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::getUnitCountInShipsResponse)),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("Ships[0].ShipUniqueId", a.ShipUniqueId, "ship-17"),
        F("Ships[0].UnitID", a.UnitID, 1),
        F("Ships[0].UnitCount", a.UnitCount, 20),
        F("Ships[0].UnitMaxCount", a.UnitMaxCount, 20),
        F("Ships[1].ShipUniqueId", b.ShipUniqueId, "ship-18"),
        F("Ships[1].UnitID", b.UnitID, 6),
        F("Ships[1].UnitCount", b.UnitCount, 4),
        F("Ships[1].UnitMaxCount", b.UnitMaxCount, 10),
    });
}

// The body holds a result and an attacker name, but the test looks at neither. It pins the kind
// and the text member only, using direct checks instead of the row table.
TEST(BattleMessagesGolden, AttackFinished) {
    const auto m = decodeBattleAs<notification::KAttackFinishedNotify>(
        R"({"attackFinishedNotify": {"result": 0, "attackerName": "IronMaw"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->MESSAGETYPE, value(Types::attackFinishedNotify));
    // The text stays empty although the body is not, so code that handles this notification cannot
    // expect to find the JSON here.
    EXPECT_EQ(m->MessageJSONString, "");
}

// The notification counterpart of StartAttack: the same two times, but no result or error text, so
// there are no rows for them.
TEST(BattleMessagesGolden, StartAttackNotify) {
    const auto m = decodeBattleAs<notification::KStartAttackNotify>(
        R"({"startAttackNotify": {"startTime": 1767000030, "endTime": 1767000210}})");
    ASSERT_TRUE(m);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, value(Types::startAttackNotify)),
        F("StartTime", m->StartTime, 1767000030),
        F("EndTime", m->EndTime, 1767000210),
    });
}

}  // namespace
