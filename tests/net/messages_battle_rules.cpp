// The reading rules as the battle side's messages apply them: the registration of every kind,
// optional records and lists (null, not empty, when absent), required records built from absent
// values, keys matched letter for letter, booleans, exact times and the attack-finished
// notification that reads nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/battle/attack_messages.h"
#include "net/messages/battle/attacker_info_messages.h"
#include "net/messages/battle/battle_notifications.h"
#include "net/messages/battle/ship_army_messages.h"
#include "net/messages/kresponse_message.h"
#include "tests/net/messages_battle_support.h"

namespace {

using namespace KorvelinGameComm::protocol::messages::generic;
using battle_messages_test::decodeBattle;
using battle_messages_test::decodeBattleAs;
using battle_messages_test::expectFields;
using battle_messages_test::F;
using battle_messages_test::kNull;
using battle_messages_test::show;
using KorvelinGameComm::KMessage;
using KorvelinGameComm::KResponseMessage;
using KorvelinGameComm::KResponseMessageTypes;

// Replaces the one '@' of a template by text.
std::string fill(const std::string& pattern, const std::string& text) {
    // Only the first '@' is replaced and the inserted text is not searched again. With "" the
    // marker just disappears, so {"result":0@} becomes {"result":0}.
    std::string out = pattern;
    const auto at = out.find('@');
    // A pattern without a marker comes back unchanged; without this check replace() would throw
    // std::out_of_range at npos.
    if (at != std::string::npos) {
        out.replace(at, 1, text);
    }
    return out;
}

// Views a decoded message as class M through dynamic_cast: null when the message is of another
// class. The pointer borrows from the message, so it must not outlive the owner of that message.
template <class M>
const M* as(const KMessage& message) {
    return dynamic_cast<const M*>(&message);
}

// --- Registration and envelope -------------------------------------------------------------

struct KindCase {
    // Serves twice: as the root key of the JSON text to decode and as the name that FromName turns
    // into the message number.
    const char* rootKey;
    // True when the class derives from KResponseMessage and so carries Result and ErrorMessage;
    // false for the notifications, which must fail that cast.
    bool isResponse;
    std::function<bool(const KMessage&)> isClass;
};

// Wraps the cast to M in a std::function, so that checks for unrelated classes can sit in one
// table. A class derived from M would pass as well, since dynamic_cast accepts it.
template <class M>
std::function<bool(const KMessage&)> isA() {
    return [](const KMessage& m) { return as<M>(m) != nullptr; };
}

// The table shared by the two registration tests. A newly registered kind needs a row here,
// because the first test compares the size of the list with the number of rows.
const std::vector<KindCase>& kinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for each caller.
    static const std::vector<KindCase> table = {
        {"getListOfAttackerObjectsResponse", true,
         isA<attacker::KGetListOfAttackerObjectsResponse>()},
        {"getDefaultAttackerInfoResponse", true, isA<attacker::KGetDefaultAttackerInfoResponse>()},
        {"getUpgradeAttackerInfoResponse", true, isA<attacker::KGetUpgradeAttackerInfoResponse>()},
        {"getCurrentArmiesResponse", true, isA<attacker::KGetCurrentArmiesResponse>()},
        {"getListOfArmiesResponse", true, isA<attacker::KGetListOfArmiesResponse>()},
        {"startTrainingResponse", true, isA<attacker::KStartTrainingResponse>()},
        {"trainingFinishedNotify", false, isA<notification::KTrainingFinishedNotify>()},
        {"findOpponentResponse", true, isA<attack::KFindOpponentResponse>()},
        {"getOpponentMapResponse", true, isA<attack::KGetOpponentMapResponse>()},
        {"getArmyResponse", true, isA<attack::KGetArmyResponse>()},
        {"reportAttackStateResponse", true, isA<attack::KReportAttackStateResponse>()},
        {"startAttackResponse", true, isA<attack::KStartAttackResponse>()},
        {"quitAttackResponse", true, isA<attack::KQuitAttackResponse>()},
        {"endAttackNotify", false, isA<notification::KEndAttackNotify>()},
        {"getUnitCountInShipsResponse", true, isA<attacker::KGetUnitCountInShipsResponse>()},
        {"attackFinishedNotify", false, isA<notification::KAttackFinishedNotify>()},
        {"startAttackNotify", false, isA<notification::KStartAttackNotify>()},
    };
    return table;
}

// Two checks work together: equal sizes leave no room for an extra kind, and the count of 1 for
// each row's number shows that none is lacking. This holds as long as the rows resolve to
// different numbers.
TEST(BattleMessagesRules, EveryKindIsRegisteredUnderItsOwnNumberAndNoOther) {
    KorvelinGameComm::ResponseMessageList list;
    KorvelinGameComm::registerBattleMessages(list);
    EXPECT_EQ(list.size(), kinds().size());
    for (const KindCase& kind : kinds()) {
        const auto type = KResponseMessageTypes::FromName(kind.rootKey);
        // Stops the test for an unknown name, because the next line dereferences the optional.
        ASSERT_TRUE(type.has_value()) << kind.rootKey;
        EXPECT_EQ(list.count(static_cast<std::int32_t>(*type)), 1u) << kind.rootKey;
    }
}

// Decodes two bodies for a response, one with both envelope fields and one empty. A notification
// gets just the first, to show that it still builds its class when those fields are present.
TEST(BattleMessagesRules, EveryKindBuildsItsClassWithItsNumberAndEnvelope) {
    for (const KindCase& kind : kinds()) {
        SCOPED_TRACE(kind.rootKey);
        const std::string key = kind.rootKey;
        const auto expectedType =
            static_cast<std::int32_t>(*KResponseMessageTypes::FromName(kind.rootKey));

        // For the key getArmyResponse this gives
        // {"getArmyResponse":{"result":5,"errorMessage":"bad"}}. A non-zero result and a non-empty
        // text are used so that a value really read differs from the defaults expected further
        // down.
        const auto failed = decodeBattle(R"({")" + key + R"(":{"result":5,"errorMessage":"bad"}})");
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(kind.isClass(*failed));
        EXPECT_EQ(failed->MESSAGETYPE, expectedType);
        // The decoded message does not keep the source text in this field; it is expected to be
        // empty for responses and notifications alike.
        EXPECT_EQ(failed->MessageJSONString, "");
        const auto* envelope = as<KResponseMessage>(*failed);
        if (!kind.isResponse) {
            // Notifications carry no result and no error text.
            EXPECT_EQ(envelope, nullptr);
            // The rest of the loop body looks at the envelope, which a notification does not have,
            // so go on with the next kind.
            continue;
        }
        ASSERT_NE(envelope, nullptr);
        EXPECT_EQ(envelope->Result, 5);
        EXPECT_EQ(envelope->ErrorMessage, "bad");

        // An empty body must still build the message. Its absent result reads as 0, the same value
        // as a result of 0 that was sent, so the two cannot be told apart afterwards.
        const auto bare = decodeBattle(R"({")" + key + R"(":{}})");
        ASSERT_NE(bare, nullptr);
        const auto* empty = as<KResponseMessage>(*bare);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->Result, 0);
        EXPECT_EQ(empty->ErrorMessage, "");  // empty, not null, when absent
    }
}

// --- Optional records and lists --------------------------------------------------------------

// count gives -1 when the field is null, else the number of elements (0 for a record).
struct OptionalCase {
    // A label for the failure trace; the field itself is reached through count.
    const char* field;
    std::string pattern;  // the message with '@' where the member goes
    const char* key;
    // JSON text of a present but empty value, chosen by the field's type: [] for a list, {} for a
    // record and a pair of quotes for a string.
    const char* emptyValue;
    // Rows return -100 when the field cannot be reached at all. That equals neither of the
    // expected values -1 and 0, so a wrong class or a lacking list element fails the row instead
    // of passing as null.
    std::function<int(const KMessage&)> count;
};

// Keeps null and empty apart: no list gives -1, an empty list gives 0 and a list of three gives 3.
template <class T>
int countOf(const std::optional<std::vector<T>>& list) {
    return list ? static_cast<int>(list->size()) : -1;
}
// Optional records are held by shared pointer. A record has no length, so a present one counts as
// 0, which lets records share the expected value of empty lists.
template <class T>
int countOf(const std::shared_ptr<const T>& record) {
    return record ? 0 : -1;
}
// A string is counted by its characters, so "" gives 0 and stays distinct from an absent text,
// which gives -1.
int countOf(const std::optional<std::string>& text) {
    return text ? static_cast<int>(text->size()) : -1;
}

// Callers name M and let Read be deduced from the lambda, which is why the rows can write auto&
// for the message. The reader is copied into the returned function, so it may outlive the call.
template <class M, class Read>
std::function<int(const KMessage&)> counting(Read read) {
    return [read](const KMessage& m) {
        const M* message = as<M>(m);
        return message ? read(*message) : -100;
    };
}

// Each row is decoded three times: without the key, with the key set to null and with an empty
// value. The first two must give the same null field, and the third must give a field that is
// there but holds nothing.
TEST(BattleMessagesRules, OptionalFieldsAreNullWhenAbsentOrNullAndEmptyWhenEmpty) {
    using attack::KFindOpponentResponse;
    using attack::KGetArmyResponse;
    using attack::KGetOpponentMapResponse;
    using attack::KReportAttackStateResponse;
    using attacker::KGetCurrentArmiesResponse;
    using attacker::KGetListOfArmiesResponse;
    using attacker::KGetListOfAttackerObjectsResponse;
    using notification::KEndAttackNotify;
    // A member stands before the '@' because the inserted text begins with a comma. A new pattern
    // needs the same, or the result would be no valid JSON.
    const std::string army = R"({"getArmyResponse":{"result":0@}})";
    const std::string end = R"({"endAttackNotify":{"isWin":1@}})";
    const std::vector<OptionalCase> table = {
        {"KGetArmyResponse.Armies", army, "armies", "[]",
         counting<KGetArmyResponse>([](auto& m) { return countOf(m.Armies); })},
        {"KGetArmyResponse.Skills", army, "skills", "[]",
         counting<KGetArmyResponse>([](auto& m) { return countOf(m.Skills); })},
        {"KGetArmyResponse.Ships", army, "ships", "[]",
         counting<KGetArmyResponse>([](auto& m) { return countOf(m.Ships); })},
        {"KGetOpponentMapResponse.OpponentBuildings",
         R"({"getOpponentMapResponse":{"startTime":5@}})", "opponentBuildings", "[]",
         counting<KGetOpponentMapResponse>([](auto& m) { return countOf(m.OpponentBuildings); })},
        {"OpponentData.Resources", R"({"getOpponentMapResponse":{"opponentData":{"id":1@}}})",
         "resources", "[]", counting<KGetOpponentMapResponse>([](auto& m) {
             // OpponentData is a required record held by value, so its optional list can be
             // reached without a null check on the way.
             return countOf(m.OpponentData.Resources);
         })},
        {"OpponentBuilding.AttackRange",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"id":12@}]}})", "attackRange", "{}",
         counting<KGetOpponentMapResponse>([](auto& m) {
             // The range belongs to a building, so the list must hold exactly one before it is
             // indexed. The id in the pattern is there to give the '@' a member to follow.
             return m.OpponentBuildings && m.OpponentBuildings->size() == 1
                        ? countOf((*m.OpponentBuildings)[0].AttackRange)
                        : -100;
         })},
        {"KEndAttackNotify.Resources", end, "resources", "[]",
         counting<KEndAttackNotify>([](auto& m) { return countOf(m.Resources); })},
        {"KEndAttackNotify.DestroyedUnits", end, "destroyedUnits", "[]",
         counting<KEndAttackNotify>([](auto& m) { return countOf(m.DestroyedUnits); })},
        {"KFindOpponentResponse.Required", R"({"findOpponentResponse":{"result":0@}})", "required",
         "{}", counting<KFindOpponentResponse>([](auto& m) {
             // Present without "resources": an empty list and no gems.
             return m.Required
                        ? (m.Required->Gem == 0 ? static_cast<int>(m.Required->Resources.size())
                                                : -100)
                        : -1;
         })},
        {"KReportAttackStateResponse.Skill", R"({"reportAttackStateResponse":{"energy":3@}})",
         "skill", "{}",
         counting<KReportAttackStateResponse>([](auto& m) { return countOf(m.Skill); })},
        {"ArmyTraining.Cost",
         R"({"getCurrentArmiesResponse":{"availableSpace":{"training":{"time":3@}}}})", "cost",
         "{}", counting<KGetCurrentArmiesResponse>([](auto& m) {
             // AvailableSpace and Training are both required and held by value; Cost, the
             // innermost record, is the one that may be null.
             return countOf(m.AvailableSpace.Training.Cost);
         })},
        {"KGetListOfArmiesResponsetJsonTypes::ArmyObject.Training",
         R"({"getListOfArmiesResponse":{"armies":[{"id":1@}]}})", "training", "{}",
         counting<KGetListOfArmiesResponse>(
             [](auto& m) { return m.Armies.size() == 1 ? countOf(m.Armies[0].Training) : -100; })},
        {"KGetListOfArmiesResponsetJsonTypes::ArmyObject.WhyCantChoose",
         R"({"getListOfArmiesResponse":{"armies":[{"id":1@}]}})", "whyCantChoose", R"("")",
         counting<KGetListOfArmiesResponse>([](auto& m) {
             // Armies is a plain list without a null state, so checking its size is enough before
             // taking the first element.
             return m.Armies.size() == 1 ? countOf(m.Armies[0].WhyCantChoose) : -100;
         })},
        {"AttackerObject.WhyCantUpgrade",
         R"({"getListOfAttackerObjectsResponse":{"objects":[{"id":1@}]}})", "whyCantUpgrade",
         R"("")", counting<KGetListOfAttackerObjectsResponse>([](auto& m) {
             return m.Objects.size() == 1 ? countOf(m.Objects[0].WhyCantUpgrade) : -100;
         })},
    };
    for (const OptionalCase& c : table) {
        SCOPED_TRACE(c.field);
        // For the key skills this is ,"skills": and the three messages end in {"result":0},
        // {"result":0,"skills":null} and {"result":0,"skills":[]}.
        const std::string member = std::string(",\"") + c.key + "\":";
        const auto absent = decodeBattle(fill(c.pattern, ""));
        const auto null = decodeBattle(fill(c.pattern, member + "null"));
        const auto empty = decodeBattle(fill(c.pattern, member + c.emptyValue));
        // Guards the dereferences below: a message that failed to decode ends the test here, with
        // the field's name in the trace.
        ASSERT_TRUE(absent && null && empty);
        EXPECT_EQ(c.count(*absent), -1) << "absent key";
        EXPECT_EQ(c.count(*null), -1) << "null value";
        EXPECT_EQ(c.count(*empty), 0) << "present, empty";
    }
}

// --- Required records ----------------------------------------------------------------------------

TEST(BattleMessagesRules, RequiredRecordsAreBuiltFromAbsentValuesWhenTheirKeyIsMissing) {
    // A required record is a plain member and cannot be null, so a missing one shows up as a
    // record whose numbers are 0, whose strings are null and whose lists are empty.
    const auto armies =
        decodeBattleAs<attacker::KGetCurrentArmiesResponse>(R"({"getCurrentArmiesResponse":{}})");
    // Covers both ways to be missing in one message: maxTrainable and required are null, while
    // training is left out altogether. They must end up alike.
    const auto training = decodeBattleAs<attacker::KStartTrainingResponse>(
        R"({"startTrainingResponse":{"result":0,"maxTrainable":null,"required":null}})");
    const auto info = decodeBattleAs<attacker::KGetDefaultAttackerInfoResponse>(
        R"({"getDefaultAttackerInfoResponse":{"result":1}})");
    const auto upgrade = decodeBattleAs<attacker::KGetUpgradeAttackerInfoResponse>(
        R"({"getUpgradeAttackerInfoResponse":{"result":1}})");
    const auto map =
        decodeBattleAs<attack::KGetOpponentMapResponse>(R"({"getOpponentMapResponse":{}})");
    const auto objects = decodeBattleAs<attacker::KGetListOfAttackerObjectsResponse>(
        R"({"getListOfAttackerObjectsResponse":{}})");
    // A null value for a required list must give an empty list, unlike the optional lists above,
    // which become null.
    const auto ships = decodeBattleAs<attacker::KGetUnitCountInShipsResponse>(
        R"({"getUnitCountInShipsResponse":{"ships":null}})");
    const auto list =
        decodeBattleAs<attacker::KGetListOfArmiesResponse>(R"({"getListOfArmiesResponse":{}})");
    ASSERT_TRUE(armies && training && info && upgrade && map && objects && ships && list);
    // The rule goes only one level deep for optional members: a required record built from absent
    // values still leaves its own optional records and lists null.
    EXPECT_EQ(armies->AvailableSpace.Training.Cost, nullptr);
    EXPECT_FALSE(map->OpponentData.Resources.has_value());
    EXPECT_FALSE(map->OpponentBuildings.has_value());
    // Text fields are expected to be null here, not empty, in contrast to ErrorMessage. List sizes
    // are compared with 0, as these lists have no null state.
    expectFields({
        F("CurrentArmies.ShipUniqueId", armies->ShipUniqueId, kNull),
        F("CurrentArmies.Army.Id", armies->Army.Id, 0),
        F("CurrentArmies.Army.Count", armies->Army.Count, 0),
        F("CurrentArmies.Army.MaxCount", armies->Army.MaxCount, 0),
        F("CurrentArmies.Army.UniqueId", armies->Army.UniqueId, kNull),
        F("CurrentArmies.AvailableSpace.ArmyId", armies->AvailableSpace.ArmyId, 0),
        F("CurrentArmies.AvailableSpace.ArmyCount", armies->AvailableSpace.ArmyCount, 0),
        F("CurrentArmies.AvailableSpace.Training.Time", armies->AvailableSpace.Training.Time, 0),
        F("StartTraining.MaxTrainable.MaxCount", training->MaxTrainable.MaxCount, 0),
        F("StartTraining.MaxTrainable.CostType", training->MaxTrainable.CostType, 0),
        F("StartTraining.MaxTrainable.CostValue", training->MaxTrainable.CostValue, 0),
        F("StartTraining.Training.StartTime", training->Training.StartTime, 0),
        F("StartTraining.Training.EndTime", training->Training.EndTime, 0),
        F("StartTraining.Required.Resources.size", training->Required.Resources.size(), 0),
        F("StartTraining.Required.Gem", training->Required.Gem, 0),
        F("StartTraining.ArmyUniqueId", training->ArmyUniqueId, kNull),
        F("DefaultInfo.UniqueId", info->UniqueId, kNull),
        F("DefaultInfo.Default.Name", info->Default.Name, kNull),
        F("DefaultInfo.Default.Desc", info->Default.Desc, kNull),
        F("DefaultInfo.Default.Lvl", info->Default.Lvl, 0),
        F("DefaultInfo.Default.Infos.size", info->Default.Infos.size(), 0),
        F("UpgradeInfo.Upgrade.Name", upgrade->Upgrade.Name, kNull),
        F("UpgradeInfo.Upgrade.WhyCantUpgrade", upgrade->Upgrade.WhyCantUpgrade, kNull),
        F("UpgradeInfo.Upgrade.Time", upgrade->Upgrade.Time, 0),
        F("UpgradeInfo.Upgrade.CanUpgrade", upgrade->Upgrade.CanUpgrade, false),
        F("UpgradeInfo.Upgrade.Infos.size", upgrade->Upgrade.Infos.size(), 0),
        F("UpgradeInfo.Upgrade.Costs.size", upgrade->Upgrade.Costs.size(), 0),
        F("OpponentMap.StartTime", map->StartTime, 0),
        F("OpponentMap.OpponentData.Id", map->OpponentData.Id, 0),
        F("OpponentMap.OpponentData.Name", map->OpponentData.Name, kNull),
        F("OpponentMap.OpponentData.MaxWonCup", map->OpponentData.MaxWonCup, 0),
        F("AttackerObjects.Objects.size", objects->Objects.size(), 0),
        F("UnitCountInShips.Ships.size", ships->Ships.size(), 0),
        F("ListOfArmies.Armies.size", list->Armies.size(), 0),
    });
}

// --- Keys, numbers and booleans --------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::string json;
    // Returns the field as text, so that booleans, integers, fractions and strings can share one
    // table and one comparison.
    std::function<std::string(const KMessage&)> read;
    // Written the way show() prints a value: a string appears within quotes, so the bare word null
    // means a null string and not the text "null".
    std::string expected;
};

// Pairs the cast to M with show(). A message of another class gives a text that no row expects, so
// the row fails without dereferencing a null pointer.
template <class M, class Read>
std::function<std::string(const KMessage&)> reading(Read read) {
    return [read](const KMessage& m) {
        const M* message = as<M>(m);
        return message ? show(read(*message)) : std::string("<other class>");
    };
}

// Decodes and compares row by row. A fatal failure here returns from this helper alone: the
// remaining rows are skipped, but the calling test would carry on with whatever follows the call.
void runReadCases(const std::vector<ReadCase>& table) {
    for (const ReadCase& c : table) {
        SCOPED_TRACE(c.what);
        const auto message = decodeBattle(c.json);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(c.read(*message), c.expected) << c.json;
    }
}

// A key that differs in the case of one letter counts as absent, so the field keeps its default of
// 0, false or null and the message still decodes.
TEST(BattleMessagesRules, KeysAreMatchedLetterForLetter) {
    using attack::KGetOpponentMapResponse;
    // The explicit return type hands back a reference into the message instead of a copy of the
    // building. The message must therefore live while the result is in use.
    const auto building = [](const KGetOpponentMapResponse& m) -> const auto& {
        return m.OpponentBuildings->at(0);
    };
    // The C++ member names are no guide to the JSON spelling: UnitID is filled from unitId and
    // ignores unitID, and TileposY is filled from tileposy. The readers capture the helper above
    // by reference, which is fine because the rows are run before this test returns.
    runReadCases({
        {"opponent building with the user map's tilePosX",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"tilePosX":14,"tilePosY":9}]}})",
         reading<KGetOpponentMapResponse>([&](auto& m) { return building(m).TileposX; }), "0"},
        {"opponent building with the user map's tilePosY",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"tilePosX":14,"tilePosY":9}]}})",
         reading<KGetOpponentMapResponse>([&](auto& m) { return building(m).TileposY; }), "0"},
        {"opponent building with tileposy",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"tileposx":14,"tileposy":9}]}})",
         reading<KGetOpponentMapResponse>([&](auto& m) { return building(m).TileposY; }), "9"},
        {"opponent building with the user map's uniqueID",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"uniqueID":"b-1"}]}})",
         reading<KGetOpponentMapResponse>([&](auto& m) { return building(m).UniqueId; }), "null"},
        {"ship load under unitID", R"({"getUnitCountInShipsResponse":{"ships":[{"unitID":6}]}})",
         reading<attacker::KGetUnitCountInShipsResponse>(
             [](auto& m) { return m.Ships.at(0).UnitID; }),
         "0"},
        {"ship load under unitId", R"({"getUnitCountInShipsResponse":{"ships":[{"unitId":6}]}})",
         reading<attacker::KGetUnitCountInShipsResponse>(
             [](auto& m) { return m.Ships.at(0).UnitID; }),
         "6"},
        {"attacker object under ID",
         R"({"getListOfAttackerObjectsResponse":{"objects":[{"ID":3}]}})",
         reading<attacker::KGetListOfAttackerObjectsResponse>(
             [](auto& m) { return m.Objects.at(0).ID; }),
         "0"},
        {"end of attack under IsWin", R"({"endAttackNotify":{"IsWin":1}})",
         reading<notification::KEndAttackNotify>([](auto& m) { return m.IsWin; }), "false"},
        {"current army under shipUniqueID",
         R"({"getCurrentArmiesResponse":{"shipUniqueID":"ship-1"}})",
         reading<attacker::KGetCurrentArmiesResponse>([](auto& m) { return m.ShipUniqueId; }),
         "null"},
        {"training under armyUniqueID", R"({"trainingFinishedNotify":{"armyUniqueID":"a-1"}})",
         reading<notification::KTrainingFinishedNotify>([](auto& m) { return m.ArmyUniqueId; }),
         "null"},
    });
}

// Numbers may come as JSON numbers or as text, and booleans are read as numbers: 2 and "1" give
// true and 0 gives false. The JSON literal true gives false, so a sender has to write 1.
TEST(BattleMessagesRules, NumbersAndBooleansReadLeniently) {
    using attack::KGetArmyResponse;
    const auto skill = [](const KGetArmyResponse& m) -> const auto& {
        return m.Skills->at(0);
    };
    // Inserts its argument as raw JSON, so the caller chooses between a literal, a number and
    // quoted text. skillJson("2") ends in {"id":10,"isAvailable":2}]}}.
    const auto skillJson = [](const std::string& available) {
        return R"({"getArmyResponse":{"skills":[{"id":10,"isAvailable":)" + available + "}]}}";
    };
    // One reader shared by the six isAvailable rows. It refers to the local skill helper, so it
    // must not be used after this test ends.
    const auto available = reading<KGetArmyResponse>([&](auto& m) { return skill(m).IsAvailable; });
    // Integer fields drop the fraction toward zero: 18.9 gives 18, and -14.7 gives -14 where
    // rounding down would give -15. A boolean is truncated first, so 0.5 becomes 0 and then false.
    // Damage keeps its fraction, while the attack range's From does not, even when written as
    // text.
    runReadCases({
        {"isAvailable as the literal true", skillJson("true"), available, "false"},
        {"isAvailable as the literal false", skillJson("false"), available, "false"},
        {"isAvailable 1", skillJson("1"), available, "true"},
        {"isAvailable 2", skillJson("2"), available, "true"},
        {"isAvailable as the text 1", skillJson(R"("1")"), available, "true"},
        {"isAvailable 0", skillJson("0"), available, "false"},
        {"canChoose 0.5 truncates to 0",
         R"({"getListOfArmiesResponse":{"armies":[{"canChoose":0.5}]}})",
         reading<attacker::KGetListOfArmiesResponse>(
             [](auto& m) { return m.Armies.at(0).CanChoose; }),
         "false"},
        {"opponent id written as text", R"({"findOpponentResponse":{"opponentId":"40213"}})",
         reading<attack::KFindOpponentResponse>([](auto& m) { return m.OpponentId; }), "40213"},
        {"energy 18.9 truncates", R"({"reportAttackStateResponse":{"energy":18.9}})",
         reading<attack::KReportAttackStateResponse>([](auto& m) { return m.Energy; }), "18"},
        {"cups -14.7 truncate toward zero", R"({"endAttackNotify":{"cupCount":-14.7}})",
         reading<notification::KEndAttackNotify>([](auto& m) { return m.CupCount; }), "-14"},
        {"damage written as text",
         R"({"getArmyResponse":{"armies":[{"damage":"42.5","overTimeDmg":"3"}]}})",
         reading<KGetArmyResponse>([](auto& m) { return m.Armies->at(0).Damage; }), "42.5"},
        {"attack range from written as text",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"attackRange":{"from":"3.9","to":"7.25"}}]}})",
         reading<attack::KGetOpponentMapResponse>(
             [](auto& m) { return m.OpponentBuildings->at(0).AttackRange->From; }),
         "3"},
        {"a negative inner reach keeps its sign and loses its fraction",
         R"({"getOpponentMapResponse":{"opponentBuildings":[{"attackRange":{"from":-1.5,"to":4}}]}})",
         reading<attack::KGetOpponentMapResponse>(
             [](auto& m) { return m.OpponentBuildings->at(0).AttackRange->From; }),
         "-1"},
        {"a unique id written as a number reads as its text",
         R"({"getArmyResponse":{"ships":[{"uniqueId":1234567}]}})",
         reading<KGetArmyResponse>([](auto& m) { return m.Ships->at(0).UniqueId; }),
         R"("1234567")"},
    });
}

// --- Times ------------------------------------------------------------------------------------

TEST(BattleMessagesRules, TimesStayExactBeyondTheRangeOfADouble) {
    // Here the '@' stands for the value alone, not for a whole member as in the optional-field
    // table, so the patterns need no member before it.
    struct TimeCase {
        const char* field;
        std::string pattern;
        std::function<std::uint64_t(const KMessage&)> read;
    };
    // Fixes the return type of each reader to an unsigned 64-bit integer, so the comparison below
    // is made on whole numbers and never passes through a double.
    const auto time = [](auto read) {
        return [read](const KMessage& m) -> std::uint64_t { return read(m); };
    };
    // Lists the start and end times of several messages, because a single field read through a
    // double would lose digits while the others stayed exact.
    const std::vector<TimeCase> table = {
        {"KFindOpponentResponse.LobbyEndTime", R"({"findOpponentResponse":{"lobbyEndTime":@}})",
         time(
             [](const KMessage& m) { return as<attack::KFindOpponentResponse>(m)->LobbyEndTime; })},
        {"KGetOpponentMapResponse.StartTime", R"({"getOpponentMapResponse":{"startTime":@}})",
         time([](const KMessage& m) { return as<attack::KGetOpponentMapResponse>(m)->StartTime; })},
        {"KGetOpponentMapResponse.EndTime", R"({"getOpponentMapResponse":{"endTime":@}})",
         time([](const KMessage& m) { return as<attack::KGetOpponentMapResponse>(m)->EndTime; })},
        {"KStartAttackResponse.StartTime", R"({"startAttackResponse":{"startTime":@}})",
         time([](const KMessage& m) { return as<attack::KStartAttackResponse>(m)->StartTime; })},
        {"KStartAttackResponse.EndTime", R"({"startAttackResponse":{"endTime":@}})",
         time([](const KMessage& m) { return as<attack::KStartAttackResponse>(m)->EndTime; })},
        {"KStartAttackNotify.StartTime", R"({"startAttackNotify":{"startTime":@}})",
         time(
             [](const KMessage& m) { return as<notification::KStartAttackNotify>(m)->StartTime; })},
        {"KStartAttackNotify.EndTime", R"({"startAttackNotify":{"endTime":@}})",
         time([](const KMessage& m) { return as<notification::KStartAttackNotify>(m)->EndTime; })},
        {"KStartTrainingResponse.Training.StartTime",
         R"({"startTrainingResponse":{"training":{"startTime":@}}})", time([](const KMessage& m) {
             // This time sits one level down in the required Training record, so the row also
             // covers number reading inside a nested record.
             return as<attacker::KStartTrainingResponse>(m)->Training.StartTime;
         })},
        {"KStartTrainingResponse.Training.EndTime",
         R"({"startTrainingResponse":{"training":{"endTime":@}}})", time([](const KMessage& m) {
             return as<attacker::KStartTrainingResponse>(m)->Training.EndTime;
         })},
    };
    // 2^53 + 1 (no double holds it), and values above the signed 64-bit range.
    const std::vector<std::uint64_t> values = {9007199254740993ULL, 9223372036854775809ULL,
                                               18446744073709551557ULL};
    for (const TimeCase& c : table) {
        SCOPED_TRACE(c.field);
        for (const std::uint64_t v : values) {
            // to_string writes bare digits, so this is the JSON number form; the quoted form
            // follows after the loop.
            const auto message = decodeBattle(fill(c.pattern, std::to_string(v)));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(c.read(*message), v);
        }
        // Text has to be parsed as an integer too: reading it through a double would lose the last
        // digit just as for a number.
        const auto written = decodeBattle(fill(c.pattern, "\"9007199254740993\""));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(c.read(*written), 9007199254740993ULL) << "time written as text";
    }
}

// --- The attack-finished notification ----------------------------------------------------------

TEST(BattleMessagesRules, AttackFinishedReadsNothingWhateverItsValueHolds) {
    // The values cover an object without members, one with fields that other messages do read, a
    // list, a number, a string and a literal. None of them may keep the message from being built.
    for (const char* value : {R"({})", R"({"result":3,"errorMessage":"x","startTime":5})",
                              R"([1,2])", "7", R"("done")", "true"}) {
        SCOPED_TRACE(value);
        // The value is placed directly after the root key, so "7" gives
        // {"attackFinishedNotify":7}, a body that is no object at all.
        const auto message = decodeBattleAs<notification::KAttackFinishedNotify>(
            std::string(R"({"attackFinishedNotify":)") + value + "}");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(
            message->MESSAGETYPE,
            static_cast<std::int32_t>(KResponseMessageTypes::eMessageTypes::attackFinishedNotify));
        // The class has no envelope, so the result 3 and the error text of the second value have
        // nowhere to go.
        EXPECT_EQ(as<KResponseMessage>(*message), nullptr);
    }
}

// --- Shapes outside the format ------------------------------------------------------------------

TEST(BattleMessagesRules, ListAndRecordKeysHoldingOtherShapesDoNotBreakTheMessage) {
    // An object, a number and a string stand where lists belong. A present key with the wrong
    // shape gives an empty list, whereas null or a missing key gives a null one.
    const auto army = decodeBattleAs<attack::KGetArmyResponse>(
        R"({"getArmyResponse":{"result":0,"skillPoint":9,"armies":{"id":1},"skills":5,"ships":"x"}})");
    ASSERT_NE(army, nullptr);
    // The misshapen neighbours must not disturb the other members: skillPoint is still read.
    EXPECT_EQ(army->SkillPoint, 9);
    ASSERT_TRUE(army->Armies && army->Skills && army->Ships);  // the keys were present
    EXPECT_TRUE(army->Armies->empty());
    EXPECT_TRUE(army->Skills->empty());
    EXPECT_TRUE(army->Ships->empty());

    // The same for required records: a list or a string in place of an object gives the record
    // that a missing key would give.
    const auto armies = decodeBattleAs<attacker::KGetCurrentArmiesResponse>(
        R"({"getCurrentArmiesResponse":{"result":0,"army":[4,12],"availableSpace":"full"}})");
    ASSERT_NE(armies, nullptr);
    EXPECT_EQ(armies->Army.Id, 0);
    EXPECT_EQ(armies->AvailableSpace.ArmyCount, 0);
    EXPECT_EQ(armies->AvailableSpace.Training.Cost, nullptr);

    // List elements that are no objects build records of absent values.
    const auto ships = decodeBattleAs<attacker::KGetUnitCountInShipsResponse>(
        R"({"getUnitCountInShipsResponse":{"ships":[3,null,{"unitId":6}]}})");
    ASSERT_NE(ships, nullptr);
    // Elements of the wrong shape are kept as default records and not dropped, so the positions in
    // the list still match those in the JSON.
    ASSERT_EQ(ships->Ships.size(), 3u);
    EXPECT_EQ(ships->Ships[0].UnitID, 0);
    EXPECT_EQ(ships->Ships[1].ShipUniqueId, kNull);
    // The well-formed element stays at index 2 and is read in full, although two unusable ones
    // come before it.
    EXPECT_EQ(ships->Ships[2].UnitID, 6);
}

}  // namespace
