#include "net/requests/request_registry.h"

#include "net/requests/json_text.h"
#include "net/requests/krequest.h"
#include "net/requests/request_message_types.h"

namespace KorvelinGameComm {

namespace {

// The text comes from the request's own virtual rendering. The check only keeps out objects
// that are no request at all (a received message carrying the same number); every request class
// fixes its own MESSAGETYPE, so a request object always renders as the class of its number.
std::optional<std::string> SerializeRequest(const KMessage& message) {
    if (dynamic_cast<const KRequestBase*>(&message) == nullptr) {
        return std::nullopt;
    }
    return ToAsciiText(message.ToString());
}

}  // namespace

RequestRegistry::RequestRegistry()
    : m_serializers{
          {LOGIN_REQ, &SerializeRequest},
          {GET_DB_REQ, &SerializeRequest},
          {GET_USER_MAP, &SerializeRequest},
          {GET_BUILDING_BY_ID, &SerializeRequest},
          {GET_SHOP_REQ, &SerializeRequest},
          {GET_BUILDING_INFO_BY_ID, &SerializeRequest},
          {START_CONSTRUCTION, &SerializeRequest},
          {ABORT_CONSTRUCTION, &SerializeRequest},
          {SPEED_UP_CONSTRUCTION, &SerializeRequest},
          {GET_SU_GEM_COUNT, &SerializeRequest},
          {PRODUCTS_HARVEST, &SerializeRequest},
          {CHANGE_POS, &SerializeRequest},
          {GET_ATTACKER_OBJECTS, &SerializeRequest},
          {GET_DEFAULT_ATTACKER_INFO, &SerializeRequest},
          {GET_UPGRADE_ATTACKER_INFO, &SerializeRequest},
          {GET_CURRENT_ARMIES, &SerializeRequest},
          {GET_LIST_OF_ARMIES, &SerializeRequest},
          {STRAT_TRAINING, &SerializeRequest},
          {FIND_OPPONENT, &SerializeRequest},
          {GET_OPPONENT_MAP, &SerializeRequest},
          {GET_ARMY, &SerializeRequest},
          {REPORT_STATE, &SerializeRequest},
          {START_ATTACK, &SerializeRequest},
          {QUIT_ATTACK, &SerializeRequest},
          {GET_TUTORIAL, &SerializeRequest},
          {GET_UNIT_COUNT, &SerializeRequest},
          {GET_RANKED_USERS, &SerializeRequest},
          {SET_GENDER, &SerializeRequest},
          {SET_NICKNAME, &SerializeRequest},
          {GET_LIST_OF_QUESTS, &SerializeRequest},
          {CLAIM_QUEST_REWARD, &SerializeRequest},
      } {}

const RequestRegistry& RequestRegistry::Instance() {
    static const RequestRegistry registry;
    return registry;
}

bool RequestRegistry::CanRender(std::int32_t type) const {
    return m_serializers.contains(type);
}

std::optional<std::string> RequestRegistry::Render(const KMessage& request) const {
    const auto entry = m_serializers.find(request.MESSAGETYPE);
    if (entry == m_serializers.end()) {
        return std::nullopt;
    }
    return entry->second(request);
}

}  // namespace KorvelinGameComm
