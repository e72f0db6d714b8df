// Every request's JSON text, fresh and filled, against texts written out by hand from the
// catalogue's field table (key order, quoting and defaults included).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/requests/all_requests.h"
#include "net/requests/request_registry.h"

namespace KorvelinGameComm {
namespace {

// One row of a golden table. It holds a factory instead of a finished request because the tables
// are built from initializer lists, whose elements are copied into the vector, and a unique_ptr
// member could not be copied.
struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<KMessage>()> make;
    // The expected MESSAGETYPE, checked separately because the number does not appear in the JSON
    // text.
    std::int32_t type;
    std::string text;
};

// Makes a factory for a request nobody has touched, so the text it renders shows the defaults
// alone. The unique_ptr<R> converts to the base pointer when std::function returns it.
template <class R>
std::function<std::unique_ptr<KMessage>()> Fresh() {
    return [] { return std::make_unique<R>(); };
}

// Makes a factory that builds a new R on each call and runs fill on it before handing it out. R
// has to be named by the caller, while Fill is deduced, which lets the tables pass lambdas taking
// auto&.
template <class R, class Fill>
std::function<std::unique_ptr<KMessage>()> Filled(Fill fill) {
    // fill is captured by value because the factory outlives this call: it is stored in the table
    // and run later by ExpectGolden.
    return [fill] {
        auto request = std::make_unique<R>();
        fill(*request);
        return request;
    };
}

// Checks one row in four ways: type number, own text, shape, and the text rendered by the
// registry. It must return void, since ASSERT_TRUE leaves the function with a plain return.
void ExpectGolden(const GoldenCase& c) {
    // All rows fail at the same source lines, so the trace adds the row's name to tell them apart.
    SCOPED_TRACE(c.name);
    const std::unique_ptr<KMessage> request = c.make();
    EXPECT_EQ(request->MESSAGETYPE, c.type);
    EXPECT_EQ(request->ToString(), c.text);
    // The shape keeps the root key with an empty object in place of the body.
    const std::string rootKey = c.text.substr(0, c.text.find(':') + 1);
    // The root key is cut from the expected text up to and including its first colon. For
    // {"setGenderRequest":{"gender":1}} that is {"setGenderRequest": and the shape becomes
    // {"setGenderRequest":{}}. Filled rows expect the same shape as fresh ones, so setting fields
    // must not alter MessageJSONString.
    EXPECT_EQ(request->MessageJSONString, rootKey + "{}}");
    // The protocol's path gives the same text for ASCII content.
    const auto rendered = RequestRegistry::Instance().Render(*request);
    // Stops this row before the dereference below, which would be undefined on an empty optional.
    // The loop in the calling test still goes on to the next row.
    ASSERT_TRUE(rendered.has_value());
    EXPECT_EQ(*rendered, c.text);
}

TEST(RequestGoldenText, FreshRequestsRenderTheirDefaults) {
    // Rows are in order of type number. Adjacent raw strings are joined by the compiler without a
    // gap, so a text split over two lines is still one unbroken JSON line. A request without
    // fields still renders an empty object under its root key.
    const std::vector<GoldenCase> cases = {
        {"login", Fresh<KLoginRequest>(), 0,
         R"({"loginRequest":{"mail":"","password":"","clientTimestamp":0,"loginName":"",)"
         R"("loginId":"","deviceType":0,"countryId":"","appBuildVersion":0}})"},
        {"database", Fresh<KGetKorvelinDatabaseRequest>(), 1,
         R"({"getKorvelinDatabaseRequest":{"locVersion":"0"}})"},
        {"user map", Fresh<KGetUserMapRequest>(), 2, R"({"getUserMapRequest":{"locVersion":0}})"},
        {"building by id", Fresh<KGetKorvelinBuildingByIDRequest>(), 3,
         R"({"getKorvelinBuildingByIDRequest":{"buildingID":0}})"},
        {"shop", Fresh<KGetShopRequest>(), 4, R"({"getShopRequest":{}})"},
        {"building info", Fresh<KGetBuildingInfoByIdRequest>(), 5,
         R"({"getBuildingInfoByIdRequest":{"buildingUniqueId":""}})"},
        {"start construction", Fresh<KStartConstructionRequest>(), 6,
         R"({"startConstructionRequest":{"id":0,"type":0,"uniqueId":"","withGem":0,)"
         R"("tilePos":{"x":0,"z":0},"echo":""}})"},
        {"abort construction", Fresh<KAbortConstructionRequest>(), 7,
         R"({"abortConstructionRequest":{"uniqueId":"","type":0}})"},
        {"speed up", Fresh<KSpeedUpConstructionRequest>(), 8,
         R"({"speedUpConstructionRequest":{"uniqueId":"","type":0}})"},
        {"gem count", Fresh<KGetSUGemCountRequest>(), 9,
         R"({"getSUGemCountRequest":{"uniqueId":"","type":0}})"},
        {"harvest", Fresh<KProductsHarvestRequest>(), 10,
         R"({"productsHarvestRequest":{"buildingUniqueId":""}})"},
        {"change position", Fresh<KChangePositionRequest>(), 11,
         R"({"changePositionRequest":{"buildingUniqueId":"","newTilePos":{"x":0,"z":0}}})"},
        {"attacker objects", Fresh<KGetListOfAttackerObjectsRequest>(), 13,
         R"({"getListOfAttackerObjectsRequest":{"type":0}})"},
        {"default attacker info", Fresh<KGetDefaultAttackerInfoRequest>(), 14,
         R"({"getDefaultAttackerInfoRequest":{"uniqueId":"","type":0}})"},
        {"upgrade attacker info", Fresh<KGetUpgradeAttackerInfoRequest>(), 15,
         R"({"getUpgradeAttackerInfoRequest":{"uniqueId":"","type":0}})"},
        {"current armies", Fresh<KGetCurrentArmiesRequest>(), 16,
         R"({"getCurrentArmiesRequest":{"shipUniqueId":""}})"},
        {"list of armies", Fresh<KGetListOfArmiesRequest>(), 17,
         R"({"getListOfArmiesRequest":{"shipUniqueId":""}})"},
        {"start training", Fresh<KStartTrainingRequest>(), 18,
         R"({"startTrainingRequest":{"shipUniqueId":"","withGem":0,"armyId":0,)"
         R"("trainMaxTrainable":0}})"},
        {"find opponent", Fresh<KFindOpponentRequest>(), 19,
         R"({"findOpponentRequest":{"withGem":0}})"},
        {"opponent map", Fresh<KGetOpponentMapRequest>(), 20,
         R"({"getOpponentMapRequest":{"opponentId":0,"isView":0}})"},
        {"army", Fresh<KGetArmyRequest>(), 21, R"({"getArmyRequest":{}})"},
        {"report state", Fresh<KReportAttackStateRequest>(), 22,
         R"({"reportAttackStateRequest":{"useSkill":0,"destroyUnit":0,"destroyBuilding":0,)"
         R"("skill":{"uniqueId":""},"unit":{"uniqueId":""},"building":{"uniqueId":""}}})"},
        {"start attack", Fresh<KStartAttackRequest>(), 23, R"({"startAttackRequest":{}})"},
        {"quit attack", Fresh<KQuitAttackRequest>(), 24, R"({"quitAttackRequest":{}})"},
        {"tutorial", Fresh<KGetTutorialObjectRequest>(), 25,
         R"({"getTutorialObjectRequest":{"saveState":0}})"},
        {"unit count", Fresh<KGetUnitCountInShipsRequest>(), 26,
         R"({"getUnitCountInShipsRequest":{}})"},
        {"ranked users", Fresh<KGetRankedUsersRequest>(), 27,
         R"({"getRankedUsersRequest":{"from":"0","to":0,"countryId":""}})"},
        {"gender", Fresh<KSetGenderRequest>(), 28, R"({"setGenderRequest":{"gender":0}})"},
        {"nickname", Fresh<KSetNicknameRequest>(), 29,
         R"({"setNicknameRequest":{"nickname":"","keepCalm":0}})"},
        {"quests", Fresh<KGetListOfQuestsRequest>(), 30, R"({"getListOfQuestsRequest":{}})"},
        {"claim reward", Fresh<KClaimQuestRewardRequest>(), 31,
         R"({"claimQuestRewardRequest":{"mainQuestId":0,"sideQuestId":0}})"},
    };
    // Guards against a row lost in editing. The types run from 0 to 31 with no row for 12, which
    // makes 32 - 1 = 31. A new request needs its own row and a higher count here.
    ASSERT_EQ(cases.size(), 31u);
    for (const auto& c : cases) {
        ExpectGolden(c);
    }
}

// Sets fields to telling values and checks that each lands under its own key. Requests with an
// empty body are left out, as is the database request, whose one field has no setter. Some types
// have several rows, so there is no fixed count to assert.
TEST(RequestGoldenText, FilledRequestsRenderTheirFieldsInTemplateOrder) {
    const std::vector<GoldenCase> cases = {
        {"login", Filled<KLoginRequest>([](KLoginRequest& r) {
             // The accessor returns a reference to the request's own body, so the setters below
             // change what ToString renders. Binding by auto& matters: a plain auto would not be
             // bound to that body.
             auto& f = r.LoginRequest();
             f.Mail("a@b.c");
             f.Password("secret");
             // The largest unsigned 64-bit value, 2^64 - 1. Passing through a signed 64-bit
             // integer would turn it into -1, and through a double it would round up to
             // 18446744073709551616.
             f.ClientTimestamp(18446744073709551615ull);
             f.LoginName("Kor");
             f.LoginId("g123");
             f.DeviceType(1);
             f.CountryId("DE");
             f.AppBuildVersion(42);
         }),
         0,
         R"({"loginRequest":{"mail":"a@b.c","password":"secret",)"
         R"("clientTimestamp":18446744073709551615,"loginName":"Kor","loginId":"g123",)"
         R"("deviceType":1,"countryId":"DE","appBuildVersion":42}})"},
        {"user map", Filled<KGetUserMapRequest>([](KGetUserMapRequest& r) {
             // The accessor's name does not match the root key, which is getUserMapRequest in the
             // text. The version is a bare number here, unlike the quoted "0" in the database
             // request.
             r.GetKorvelinDatabaseRequest().LocVersion(-7);
         }),
         2, R"({"getUserMapRequest":{"locVersion":-7}})"},
        {"building by id", Filled<KGetKorvelinBuildingByIDRequest>([](auto& r) {
             // This request also reaches its body through an accessor named after the database
             // request, while its root key is its own. The value is the largest signed 32-bit
             // integer.
             r.GetKorvelinDatabaseRequest().BuildingID(2147483647);
         }),
         3, R"({"getKorvelinBuildingByIDRequest":{"buildingID":2147483647}})"},
        {"building info", Filled<KGetBuildingInfoByIdRequest>([](auto& r) {
             // The setter ends in ID but the JSON key ends in Id, so the key cannot be derived
             // from the setter's spelling.
             r.GetBuildingInfoByIdRequest().BuildingUniqueID("b-17");
         }),
         5, R"({"getBuildingInfoByIdRequest":{"buildingUniqueId":"b-17"}})"},
        {"start construction, new building", Filled<KStartConstructionRequest>([](auto& r) {
             // Only the id and the position are set; type, uniqueId, withGem and echo must still
             // be rendered with their defaults and not dropped.
             auto& f = r.StartConstructionRequest();
             f.Id(3);
             f.TilePos().X(12);
             f.TilePos().Z(-4);
         }),
         6,
         R"({"startConstructionRequest":{"id":3,"type":0,"uniqueId":"","withGem":0,)"
         R"("tilePos":{"x":12,"z":-4},"echo":""}})"},
        {"start construction, every field", Filled<KStartConstructionRequest>([](auto& r) {
             auto& f = r.StartConstructionRequest();
             f.Id(28);
             f.Type(1);
             f.UniqueId("u9");
             // Flags are set as bool but rendered as the numbers 1 and 0, not as true and false.
             f.WithGem(true);
             // The smallest signed 32-bit integer. It is written as a subtraction because
             // 2147483648 does not fit a 32-bit int, so negating that literal would not be an int
             // expression.
             f.TilePos().X(-2147483647 - 1);
             f.TilePos().Z(-1000);
             f.Echo("e1");
         }),
         6,
         R"({"startConstructionRequest":{"id":28,"type":1,"uniqueId":"u9","withGem":1,)"
         R"("tilePos":{"x":-2147483648,"z":-1000},"echo":"e1"}})"},
        {"abort construction", Filled<KAbortConstructionRequest>([](auto& r) {
             r.AbortConstructionRequest().UniqueId("x1");
             r.AbortConstructionRequest().Type(3);
         }),
         7, R"({"abortConstructionRequest":{"uniqueId":"x1","type":3}})"},
        {"speed up", Filled<KSpeedUpConstructionRequest>([](auto& r) {
             r.SpeedUpConstructionRequest().UniqueId("x2");
             r.SpeedUpConstructionRequest().Type(2);
         }),
         8, R"({"speedUpConstructionRequest":{"uniqueId":"x2","type":2}})"},
        {"gem count", Filled<KGetSUGemCountRequest>([](auto& r) {
             r.GetSUGemCountRequest().UniqueId("x3");
             r.GetSUGemCountRequest().Type(1);
         }),
         9, R"({"getSUGemCountRequest":{"uniqueId":"x3","type":1}})"},
        {"harvest", Filled<KProductsHarvestRequest>([](auto& r) {
             r.ProductsHarvestRequest().BuildingUniqueId("mine-1");
         }),
         10, R"({"productsHarvestRequest":{"buildingUniqueId":"mine-1"}})"},
        {"change position", Filled<KChangePositionRequest>([](auto& r) {
             r.ChangePositionRequest().BuildingUniqueId("w7");
             // The tile position of this request has lower-case x and z setters, whereas the one
             // in the construction request uses X and Z. The rendered keys are lower-case in both.
             r.ChangePositionRequest().NewTilePos().x(-1);
             r.ChangePositionRequest().NewTilePos().z(5);
         }),
         11, R"({"changePositionRequest":{"buildingUniqueId":"w7","newTilePos":{"x":-1,"z":5}}})"},
        {"attacker objects", Filled<KGetListOfAttackerObjectsRequest>([](auto& r) {
             r.GetListOfAttackerObjectsRequest().Type(2);
         }),
         13, R"({"getListOfAttackerObjectsRequest":{"type":2}})"},
        {"default attacker info", Filled<KGetDefaultAttackerInfoRequest>([](auto& r) {
             r.GetDefaultAttackerInfoRequest().UniqueID("unit-a");
             r.GetDefaultAttackerInfoRequest().Type(1);
         }),
         14, R"({"getDefaultAttackerInfoRequest":{"uniqueId":"unit-a","type":1}})"},
        {"upgrade attacker info", Filled<KGetUpgradeAttackerInfoRequest>([](auto& r) {
             r.GetUpgradeAttackerInfoRequest().UniqueID("skill-b");
             r.GetUpgradeAttackerInfoRequest().Type(2);
         }),
         15, R"({"getUpgradeAttackerInfoRequest":{"uniqueId":"skill-b","type":2}})"},
        {"current armies", Filled<KGetCurrentArmiesRequest>([](auto& r) {
             r.GetCurrentArmiesRequest().ShipUniqueId("s1");
         }),
         16, R"({"getCurrentArmiesRequest":{"shipUniqueId":"s1"}})"},
        {"list of armies", Filled<KGetListOfArmiesRequest>([](auto& r) {
             r.GetListOfArmiesRequest().ShipUniqueId("s2");
         }),
         17, R"({"getListOfArmiesRequest":{"shipUniqueId":"s2"}})"},
        {"start training", Filled<KStartTrainingRequest>([](auto& r) {
             auto& f = r.StartTrainingRequest();
             f.ShipUniqueId("s3");
             f.WithGem(true);
             // trainMaxTrainable is not set because it has no setter, yet it must still appear in
             // the text as 0.
             f.ArmyId(6);
         }),
         18,
         R"({"startTrainingRequest":{"shipUniqueId":"s3","withGem":1,"armyId":6,)"
         R"("trainMaxTrainable":0}})"},
        {"find opponent",
         Filled<KFindOpponentRequest>([](auto& r) { r.FindOpponentRequest().WithGem(true); }), 19,
         R"({"findOpponentRequest":{"withGem":1}})"},
        {"opponent map", Filled<KGetOpponentMapRequest>([](auto& r) {
             r.GetOpponentMapRequest().OpponentId(123456);
             r.GetOpponentMapRequest().IsView(true);
         }),
         20, R"({"getOpponentMapRequest":{"opponentId":123456,"isView":1}})"},
        {"report state", Filled<KReportAttackStateRequest>([](auto& r) {
             auto& f = r.ReportAttackStateRequest();
             // destroyUnit stays unset between two flags that are set, so the expected pattern 1,
             // 0, 1 would expose a flag written under its neighbour's key. The three nested
             // objects share the key uniqueId, so they get different values for the same reason.
             f.UseSkill(true);
             f.DestroyBuilding(true);
             f.Skill().UniqueId("sk");
             f.Unit().UniqueId("un");
             f.Building().UniqueId("bu");
         }),
         22,
         R"({"reportAttackStateRequest":{"useSkill":1,"destroyUnit":0,"destroyBuilding":1,)"
         R"("skill":{"uniqueId":"sk"},"unit":{"uniqueId":"un"},"building":{"uniqueId":"bu"}}})"},
        {"tutorial", Filled<KGetTutorialObjectRequest>([](auto& r) {
             r.GetTutorialObjectRequest().SaveState(true);
         }),
         25, R"({"getTutorialObjectRequest":{"saveState":1}})"},
        {"ranked users, the game's page", Filled<KGetRankedUsersRequest>([](auto& r) {
             // from and to are both set as numbers, but from is rendered in quotes and to is not:
             // 1 and 50 give "from":"1","to":50.
             r.GetRankedUsersRequest().From(1);
             r.GetRankedUsersRequest().To(50);
             r.GetRankedUsersRequest().CountryID("0");
         }),
         27, R"({"getRankedUsersRequest":{"from":"1","to":50,"countryId":"0"}})"},
        {"ranked users, from 0",
         Filled<KGetRankedUsersRequest>([](auto& r) { r.GetRankedUsersRequest().To(50); }), 27,
         R"({"getRankedUsersRequest":{"from":"0","to":50,"countryId":""}})"},
        {"ranked users, negative from", Filled<KGetRankedUsersRequest>([](auto& r) {
             // The minus sign goes inside the quotes for from and stays bare for to.
             r.GetRankedUsersRequest().From(-3);
             r.GetRankedUsersRequest().To(-1);
         }),
         27, R"({"getRankedUsersRequest":{"from":"-3","to":-1,"countryId":""}})"},
        {"gender", Filled<KSetGenderRequest>([](auto& r) { r.SetGenderRequest().Gender(1); }), 28,
         R"({"setGenderRequest":{"gender":1}})"},
        {"nickname", Filled<KSetNicknameRequest>([](auto& r) {
             r.SetNicknameRequest().Nickname("Ann");
             r.SetNicknameRequest().KeepCalm(true);
         }),
         29, R"({"setNicknameRequest":{"nickname":"Ann","keepCalm":1}})"},
        {"claim reward, ids past 32 bits", Filled<KClaimQuestRewardRequest>([](auto& r) {
             // This is 2^31 + 5, just past the signed 32-bit range. Cut to a signed 32-bit integer
             // it would come out as -2147483643.
             r.ClaimQuestRewardRequest().MainQuestId(2147483653);
             r.ClaimQuestRewardRequest().SideQuestId(3);
         }),
         31, R"({"claimQuestRewardRequest":{"mainQuestId":2147483653,"sideQuestId":3}})"},
        {"claim reward, ids past double precision", Filled<KClaimQuestRewardRequest>([](auto& r) {
             // This is 2^53 + 1, the first whole number a double cannot hold. A rendering path
             // through double would print 9007199254740992.
             r.ClaimQuestRewardRequest().MainQuestId(9007199254740993);
             // This is 2^32 + 1, which would shrink to 1 if only the low 32 bits were kept.
             r.ClaimQuestRewardRequest().SideQuestId(4294967297);
         }),
         31,
         R"({"claimQuestRewardRequest":{"mainQuestId":9007199254740993,)"
         R"("sideQuestId":4294967297}})"},
    };
    for (const auto& c : cases) {
        ExpectGolden(c);
    }
}

// True when R accepts an integer in LocVersion. The call is only checked for validity and never
// run, and a missing setter makes the concept false instead of breaking the build.
template <class R>
concept SetsLocVersion = requires(R r) {
    r.LocVersion(5);
};
template <class R>
concept SetsTrainMaxTrainable = requires(R r) {
    r.TrainMaxTrainable(true);
};
// Used for the positive check below, on the same class whose TrainMaxTrainable must not be
// settable.
template <class R>
concept SetsWithGem = requires(R r) {
    r.WithGem(true);
};

// Fields the game may not change have no setter at all.
TEST(RequestGoldenText, FixedFieldsHaveNoSetter) {
    // Checked while compiling, so adding such a setter stops the build before any test runs. The
    // getter of the same name takes no argument and does not satisfy the concept.
    static_assert(
        !SetsLocVersion<KGetKorvelinDatabaseRequestJsonTypes::GetKorvelinDatabaseRequest>);
    static_assert(!SetsTrainMaxTrainable<KStartTrainingRequestJsonTypes::StartTrainingRequest>);
    // The ones beside them do.
    static_assert(SetsLocVersion<KGetUserMapRequestJsonTypes::GetUserMapRequest>);
    // Shows that a bool setter on this very class is detected, so the refusal above is not caused
    // by the class as a whole.
    static_assert(SetsWithGem<KStartTrainingRequestJsonTypes::StartTrainingRequest>);
    KGetKorvelinDatabaseRequest database;
    KStartTrainingRequest training;
    // The getter gives the number 0, although the text renders this field as the quoted "0".
    EXPECT_EQ(database.GetKorvelinDatabaseRequest().LocVersion(), 0);
    EXPECT_FALSE(training.StartTrainingRequest().TrainMaxTrainable());
}

// Pins down two kinds of copying: copying a request shares the body between both objects, while
// assigning one body to another copies the values.
TEST(RequestGoldenText, CopyOfARequestSharesItsRecord) {
    KStartConstructionRequest original;
    KStartConstructionRequest copy(original);
    // Writes go through both objects, two by the copy and one by the original, so sharing is shown
    // in both directions. TilePos covers a nested object as well.
    copy.StartConstructionRequest().Id(9);
    copy.StartConstructionRequest().TilePos().Z(-2);
    original.StartConstructionRequest().Echo("both");

    const std::string expected =
        R"({"startConstructionRequest":{"id":9,"type":0,"uniqueId":"","withGem":0,)"
        R"("tilePos":{"x":0,"z":-2},"echo":"both"}})";
    // Each text must contain the writes made through the other object: the original shows id 9 and
    // z -2, the copy shows the echo "both".
    EXPECT_EQ(original.ToString(), expected);
    EXPECT_EQ(copy.ToString(), expected);
    EXPECT_EQ(copy.MESSAGETYPE, START_CONSTRUCTION);

    // A fresh request given the record's value is independent of the first.
    KStartConstructionRequest independent;
    // Assigns through the reference the accessor returns, so the values move into the new
    // request's own body and the two requests stay separate.
    independent.StartConstructionRequest() = original.StartConstructionRequest();
    // Written after the assignment, as an earlier value would be overwritten by "both".
    independent.StartConstructionRequest().Echo("own");
    // The original must still say "both", while the new request keeps the copied id 9 and z -2 and
    // differs only in its echo.
    EXPECT_EQ(original.ToString(), expected);
    EXPECT_EQ(independent.ToString(),
              R"({"startConstructionRequest":{"id":9,"type":0,"uniqueId":"","withGem":0,)"
              R"("tilePos":{"x":0,"z":-2},"echo":"own"}})");
}

}  // namespace
}  // namespace KorvelinGameComm
