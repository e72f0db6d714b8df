// KComm's request builders: one request of the network library per game call.
#include <memory>
#include <string>

#include "client/comm/kcomm.h"
#include "client/comm/utf8_text.h"
#include "client/player/kplayer_data.h"
#include "net/requests/all_requests.h"

namespace net = KorvelinGameComm;

namespace {

// Creates the request, lets fill set its fields, then returns it as const. The lambdas may capture
// the caller's arguments by reference because fill runs before build returns and is not stored.
// Once returned, the message can be kept and sent again without its fields changing through this
// pointer.
template <class Request, class Fill>
std::shared_ptr<const net::KMessage> build(Fill&& fill) {
    auto request = std::make_shared<Request>();
    fill(*request);
    return request;
}

// For requests that go out with their default fields; const from the start, as nothing is filled
// in.
template <class Request>
std::shared_ptr<const net::KMessage> build() {
    return std::make_shared<const Request>();
}

}  // namespace

// The parameter is left unnamed because the request has no field set from it: the same message
// goes out for every version passed in.
void KComm::getKorvelinDatabaseRequest(int /*currentVersion*/) {
    sendMessageToServer(build<net::KGetKorvelinDatabaseRequest>());
}

// The version is set to 0 in each request, so the message does not depend on anything the client
// has already loaded.
void KComm::getKorvelinUserMap() {
    sendMessageToServer(build<net::KGetUserMapRequest>(
        [](net::KGetUserMapRequest& r) { r.GetKorvelinDatabaseRequest().LocVersion(0); }));
}

// Takes the numeric id, unlike getBuildingInfoByID, which takes the server's unique id as a
// string. The two are not interchangeable.
void KComm::getKorvelinBuildingByID(int id) {
    sendMessageToServer(
        build<net::KGetKorvelinBuildingByIDRequest>([&](net::KGetKorvelinBuildingByIDRequest& r) {
            r.GetKorvelinDatabaseRequest().BuildingID(id);
        }));
}

void KComm::getShopCategories() {
    sendMessageToServer(build<net::KGetShopRequest>());
}

void KComm::getBuildingInfoByID(const std::string& uniqueID) {
    sendMessageToServer(
        build<net::KGetBuildingInfoByIdRequest>([&](net::KGetBuildingInfoByIdRequest& r) {
            r.GetBuildingInfoByIdRequest().BuildingUniqueID(uniqueID);
        }));
}

// Nothing is checked here: the gem choice, the tile and the ids go out as given. An empty uniqueID
// is a legal input, since a building not yet placed on the server has none. tileX and tileZ must
// already be the server's tile position, not the world centre, because no conversion happens at
// this point.
void KComm::startConstruction(int id, const std::string& uniqueID, bool withGem, int tileX,
                              int tileZ, int type, const std::string& echo) {
    sendMessageToServer(
        build<net::KStartConstructionRequest>([&](net::KStartConstructionRequest& r) {
            auto& f = r.StartConstructionRequest();
            f.Id(id);
            f.UniqueId(uniqueID);
            f.WithGem(withGem);
            f.TilePos().X(tileX);
            f.TilePos().Z(tileZ);
            f.Type(type);
            f.Echo(echo);
        }));
}

// Sends the same pair of fields, unique id and type, as speedUpConstruction and getSUGemCount, so
// a caller can use one pair for all three.
void KComm::abortConstruction(const std::string& uniqueID, int type) {
    sendMessageToServer(
        build<net::KAbortConstructionRequest>([&](net::KAbortConstructionRequest& r) {
            r.AbortConstructionRequest().UniqueId(uniqueID);
            r.AbortConstructionRequest().Type(type);
        }));
}

void KComm::speedUpConstruction(const std::string& uniqueID, int type) {
    sendMessageToServer(
        build<net::KSpeedUpConstructionRequest>([&](net::KSpeedUpConstructionRequest& r) {
            r.SpeedUpConstructionRequest().UniqueId(uniqueID);
            r.SpeedUpConstructionRequest().Type(type);
        }));
}

void KComm::getSUGemCount(const std::string& uniqueID, int type) {
    sendMessageToServer(build<net::KGetSUGemCountRequest>([&](net::KGetSUGemCountRequest& r) {
        r.GetSUGemCountRequest().UniqueId(uniqueID);
        r.GetSUGemCountRequest().Type(type);
    }));
}

void KComm::productsHaverst(const std::string& uniqueID) {
    sendMessageToServer(build<net::KProductsHarvestRequest>([&](net::KProductsHarvestRequest& r) {
        r.ProductsHarvestRequest().BuildingUniqueId(uniqueID);
    }));
}

// The position setters are x and z in lower case here, while startConstruction's TilePos uses X
// and Z. As there, the caller has to convert to tiles first.
void KComm::changePosition(const std::string& uniqueID, int tileX, int tileZ) {
    sendMessageToServer(build<net::KChangePositionRequest>([&](net::KChangePositionRequest& r) {
        auto& f = r.ChangePositionRequest();
        f.BuildingUniqueId(uniqueID);
        f.NewTilePos().x(tileX);
        f.NewTilePos().z(tileZ);
    }));
}

void KComm::getListOfAttackerObjects(int type) {
    sendMessageToServer(
        build<net::KGetListOfAttackerObjectsRequest>([&](net::KGetListOfAttackerObjectsRequest& r) {
            r.GetListOfAttackerObjectsRequest().Type(type);
        }));
}

void KComm::getDefaultAttackerInfoRequest(const std::string& uniqueID, int type) {
    sendMessageToServer(
        build<net::KGetDefaultAttackerInfoRequest>([&](net::KGetDefaultAttackerInfoRequest& r) {
            r.GetDefaultAttackerInfoRequest().Type(type);
            r.GetDefaultAttackerInfoRequest().UniqueID(uniqueID);
        }));
}

// Carries the same two fields as getDefaultAttackerInfoRequest; the request class alone tells the
// server which of the two is wanted.
void KComm::getUpgradeAttackerInfoRequest(const std::string& uniqueID, int type) {
    sendMessageToServer(
        build<net::KGetUpgradeAttackerInfoRequest>([&](net::KGetUpgradeAttackerInfoRequest& r) {
            r.GetUpgradeAttackerInfoRequest().Type(type);
            r.GetUpgradeAttackerInfoRequest().UniqueID(uniqueID);
        }));
}

void KComm::GetCurrentArmiesRequest(const std::string& shipUniqueID) {
    sendMessageToServer(build<net::KGetCurrentArmiesRequest>([&](net::KGetCurrentArmiesRequest& r) {
        r.GetCurrentArmiesRequest().ShipUniqueId(shipUniqueID);
    }));
}

void KComm::getListOfArmiesRequest(const std::string& shipUniqueID) {
    sendMessageToServer(build<net::KGetListOfArmiesRequest>([&](net::KGetListOfArmiesRequest& r) {
        r.GetListOfArmiesRequest().ShipUniqueId(shipUniqueID);
    }));
}

// Both the unit's id and the ship's unique id are needed. The player's gems are not looked at
// before sending, so withGem is only a wish passed on to the server.
void KComm::startTraining(int id, const std::string& shipUniqueID, bool withGem) {
    sendMessageToServer(build<net::KStartTrainingRequest>([&](net::KStartTrainingRequest& r) {
        auto& f = r.StartTrainingRequest();
        f.ArmyId(id);
        f.WithGem(withGem);
        f.ShipUniqueId(shipUniqueID);
    }));
}

void KComm::findOpponentRequest(bool withGem) {
    sendMessageToServer(build<net::KFindOpponentRequest>(
        [&](net::KFindOpponentRequest& r) { r.FindOpponentRequest().WithGem(withGem); }));
}

// One request serves both uses of the map; isView is the only difference between them, so a wrong
// flag still yields a well-formed message.
void KComm::getOpponentMapRequest(int id, bool isView) {
    sendMessageToServer(build<net::KGetOpponentMapRequest>([&](net::KGetOpponentMapRequest& r) {
        r.GetOpponentMapRequest().OpponentId(id);
        r.GetOpponentMapRequest().IsView(isView);
    }));
}

void KComm::getArmy() {
    sendMessageToServer(build<net::KGetArmyRequest>());
}

// No opponent id travels with this request, unlike getOpponentMapRequest.
void KComm::StartAttack() {
    sendMessageToServer(build<net::KStartAttackRequest>());
}

// The three flags and the three ids are sent in each report, whatever the flags say. With only
// useSkill set, the unit and building ids still go out as they stand in the report, so the flags
// tell which ids count.
void KComm::reportAttackStateRequest(const KAttackReport& report) {
    sendMessageToServer(
        build<net::KReportAttackStateRequest>([&](net::KReportAttackStateRequest& r) {
            auto& f = r.ReportAttackStateRequest();
            f.UseSkill(report.useSkill);
            f.DestroyUnit(report.destroyUnit);
            f.DestroyBuilding(report.destroyBuilding);
            f.Skill().UniqueId(report.skill_uniqeid);
            f.Unit().UniqueId(report.unit_uniqeid);
            f.Building().UniqueId(report.building_uniqeid);
        }));
}

void KComm::getUnitCountInShips() {
    sendMessageToServer(build<net::KGetUnitCountInShipsRequest>());
}

void KComm::quitAttack() {
    sendMessageToServer(build<net::KQuitAttackRequest>());
}

// The name is cleaned before it is stored in the request: "Al" followed by the byte 0xFF goes out
// as "Al" and U+FFFD. The text sent can therefore be longer in bytes than the one typed.
void KComm::setName(const std::string& name, bool keep) {
    sendMessageToServer(build<net::KSetNicknameRequest>([&](net::KSetNicknameRequest& r) {
        r.SetNicknameRequest().Nickname(ReadBackAsUtf8(name));
        r.SetNicknameRequest().KeepCalm(keep);
    }));
}

// With the flag clear nothing is sent and the caller is not told, so do not wait for a reply
// without checking the flag as well.
void KComm::getTutorialObject(bool saveState) {
    if (!KPlayerData::b_needTutorial.load())
        return;
    sendMessageToServer(
        build<net::KGetTutorialObjectRequest>([&](net::KGetTutorialObjectRequest& r) {
            r.GetTutorialObjectRequest().SaveState(saveState);
        }));
}

// The range is fixed at 1 to 50 and the country at "0"; callers cannot page or filter.
void KComm::getRankedUsers() {
    sendMessageToServer(build<net::KGetRankedUsersRequest>([](net::KGetRankedUsersRequest& r) {
        r.GetRankedUsersRequest().From(1);
        r.GetRankedUsersRequest().To(50);
        r.GetRankedUsersRequest().CountryID("0");
    }));
}

void KComm::getQuest() {
    sendMessageToServer(build<net::KGetListOfQuestsRequest>());
}

void KComm::setGender(int gender) {
    sendMessageToServer(build<net::KSetGenderRequest>(
        [&](net::KSetGenderRequest& r) { r.SetGenderRequest().Gender(gender); }));
}

// Takes bare ids, main quest first. Both are 64-bit integers, so swapped arguments would compile
// without complaint.
void KComm::ClaimQuestRewards(std::int64_t mainQuestId, std::int64_t sideQuestId) {
    sendMessageToServer(build<net::KClaimQuestRewardRequest>([&](net::KClaimQuestRewardRequest& r) {
        r.ClaimQuestRewardRequest().MainQuestId(mainQuestId);
        r.ClaimQuestRewardRequest().SideQuestId(sideQuestId);
    }));
}

// Fills one of two sets of credentials: name and id from login, or, when login is null, the mail
// and password kept in KPlayerData. The version comes from the same source as the credentials.
// login is read only during this call.
void KComm::loginToServer(const KLogin* login) {
    sendMessageToServer(build<net::KLoginRequest>([&](net::KLoginRequest& r) {
        auto& f = r.LoginRequest();
        if (login != nullptr) {
            f.LoginName(login->loginName);
            f.LoginId(login->loginID);
            f.AppBuildVersion(login->appBuildVersion);
        } else {
            f.Mail(KPlayerData::getMail());
            f.Password(KPlayerData::getPassword());
            f.AppBuildVersion(KPlayerData::appVersion.load());
        }
        // These fields are common to both kinds of login.
        f.CountryId(KPlayerData::getCountryID());
        f.DeviceType(1);
        // Taken while the request is built, so a login sent again as it is carries its first time.
        f.ClientTimestamp(clientTimestamp());
    }));
}
