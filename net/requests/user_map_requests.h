#pragma once
// Requests about the player's base, ranking and quests.
// Records: getter X(), setter X(value) (none where the field is fixed); nested records
// are reached through their getter and set in place.
#include <cstdint>
#include <string>
#include <utility>

#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace KGetUserMapRequestJsonTypes {

class GetUserMapRequest {
  public:
    std::int32_t LocVersion() const { return m_LocVersion; }
    void LocVersion(std::int32_t value) { m_LocVersion = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_LocVersion = 0;
};

}  // namespace KGetUserMapRequestJsonTypes

// GET_USER_MAP, root key "getUserMapRequest".
class KGetUserMapRequest final : public KRequest<KGetUserMapRequestJsonTypes::GetUserMapRequest> {
  public:
    KGetUserMapRequest() : KRequest(GET_USER_MAP, "getUserMapRequest") {}
    // The copy shares other's record.
    KGetUserMapRequest(const KGetUserMapRequest& other) = default;

    KGetUserMapRequestJsonTypes::GetUserMapRequest& GetKorvelinDatabaseRequest() {
        return record();
    }
    const KGetUserMapRequestJsonTypes::GetUserMapRequest& GetKorvelinDatabaseRequest() const {
        return record();
    }
};

namespace KChangePositionRequestJsonTypes {

class NewTilePos {
  public:
    std::int32_t x() const { return m_x; }
    void x(std::int32_t value) { m_x = value; }
    std::int32_t z() const { return m_z; }
    void z(std::int32_t value) { m_z = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_x = 0;
    std::int32_t m_z = 0;
};

class ChangePositionRequest {
  public:
    const std::string& BuildingUniqueId() const { return m_BuildingUniqueId; }
    void BuildingUniqueId(std::string value) { m_BuildingUniqueId = std::move(value); }
    KChangePositionRequestJsonTypes::NewTilePos& NewTilePos() { return m_NewTilePos; }
    const KChangePositionRequestJsonTypes::NewTilePos& NewTilePos() const { return m_NewTilePos; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::string m_BuildingUniqueId;
    KChangePositionRequestJsonTypes::NewTilePos m_NewTilePos;
};

}  // namespace KChangePositionRequestJsonTypes

// CHANGE_POS, root key "changePositionRequest".
class KChangePositionRequest final
    : public KRequest<KChangePositionRequestJsonTypes::ChangePositionRequest> {
  public:
    KChangePositionRequest() : KRequest(CHANGE_POS, "changePositionRequest") {}
    // The copy shares other's record.
    KChangePositionRequest(const KChangePositionRequest& other) = default;

    KChangePositionRequestJsonTypes::ChangePositionRequest& ChangePositionRequest() {
        return record();
    }
    const KChangePositionRequestJsonTypes::ChangePositionRequest& ChangePositionRequest() const {
        return record();
    }
};

namespace KGetRankedUsersRequestJsonTypes {

class GetRankedUsersRequest {
  public:
    // Written as a number between quotes: "from":"1".
    std::int32_t From() const { return m_From; }
    void From(std::int32_t value) { m_From = value; }
    std::int32_t To() const { return m_To; }
    void To(std::int32_t value) { m_To = value; }
    const std::string& CountryID() const { return m_CountryID; }
    void CountryID(std::string value) { m_CountryID = std::move(value); }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int32_t m_From = 0;
    std::int32_t m_To = 0;
    std::string m_CountryID;
};

}  // namespace KGetRankedUsersRequestJsonTypes

// GET_RANKED_USERS, root key "getRankedUsersRequest".
class KGetRankedUsersRequest final
    : public KRequest<KGetRankedUsersRequestJsonTypes::GetRankedUsersRequest> {
  public:
    KGetRankedUsersRequest() : KRequest(GET_RANKED_USERS, "getRankedUsersRequest") {}
    // The copy shares other's record.
    KGetRankedUsersRequest(const KGetRankedUsersRequest& other) = default;

    KGetRankedUsersRequestJsonTypes::GetRankedUsersRequest& GetRankedUsersRequest() {
        return record();
    }
    const KGetRankedUsersRequestJsonTypes::GetRankedUsersRequest& GetRankedUsersRequest() const {
        return record();
    }
};

namespace KGetListOfQuestsRequestJsonTypes {

class GetListOfQuestsRequest {
  public:
    // The JSON object of the fields: {}.
    std::string ToString() const;
};

}  // namespace KGetListOfQuestsRequestJsonTypes

// GET_LIST_OF_QUESTS, root key "getListOfQuestsRequest".
class KGetListOfQuestsRequest final
    : public KRequest<KGetListOfQuestsRequestJsonTypes::GetListOfQuestsRequest> {
  public:
    KGetListOfQuestsRequest() : KRequest(GET_LIST_OF_QUESTS, "getListOfQuestsRequest") {}
    // The copy shares other's record.
    KGetListOfQuestsRequest(const KGetListOfQuestsRequest& other) = default;

    KGetListOfQuestsRequestJsonTypes::GetListOfQuestsRequest& GetListOfQuestsRequest() {
        return record();
    }
    const KGetListOfQuestsRequestJsonTypes::GetListOfQuestsRequest& GetListOfQuestsRequest() const {
        return record();
    }
};

namespace KClaimQuestRewardRequestJsonTypess {

class ClaimQuestRewardRequest {
  public:
    // Quest ids are 64-bit: an id past 2^31 reaches the server unchanged.
    std::int64_t MainQuestId() const { return m_MainQuestId; }
    void MainQuestId(std::int64_t value) { m_MainQuestId = value; }
    std::int64_t SideQuestId() const { return m_SideQuestId; }
    void SideQuestId(std::int64_t value) { m_SideQuestId = value; }

    // The JSON object of the fields, in the order the server expects.
    std::string ToString() const;

  private:
    std::int64_t m_MainQuestId = 0;
    std::int64_t m_SideQuestId = 0;
};

}  // namespace KClaimQuestRewardRequestJsonTypess

// CLAIM_QUEST_REWARD, root key "claimQuestRewardRequest".
class KClaimQuestRewardRequest final
    : public KRequest<KClaimQuestRewardRequestJsonTypess::ClaimQuestRewardRequest> {
  public:
    KClaimQuestRewardRequest() : KRequest(CLAIM_QUEST_REWARD, "claimQuestRewardRequest") {}
    // The copy shares other's record.
    KClaimQuestRewardRequest(const KClaimQuestRewardRequest& other) = default;

    KClaimQuestRewardRequestJsonTypess::ClaimQuestRewardRequest& ClaimQuestRewardRequest() {
        return record();
    }
    const KClaimQuestRewardRequestJsonTypess::ClaimQuestRewardRequest& ClaimQuestRewardRequest()
        const {
        return record();
    }
};

}  // namespace KorvelinGameComm
