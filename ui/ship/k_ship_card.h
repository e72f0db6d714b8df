#pragma once
// KShipCard: one card of the airship's army list, an army the ship can carry (portrait,
// training price and time, or greyed with the server's reason). Its info button asks for the
// army's info, and the answer for the card's unique id opens the ship's army info dialog; its
// train button closes the list and makes the selected airship train the army.
//
// Decision: an army whose optional training record or its price is missing shows the parts it
// has; the missing time or price stays hidden.
//
// Main thread, except the answers' handler (CardReply, receive thread).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "net/messages/battle/ship_army_messages.h"
#include "ui/army/k_army_card.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
struct CardReply;

class KShipCard : public engine::Component {
  public:
    using Army = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetListOfArmiesResponsetJsonTypes::ArmyObject;

    void SetupShipCard(const Army& army);
    void InfoBtnPressed();
    void UpgradeBtnPressed();
    void InfoArrived(const std::string& uniqueID);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int i_ID = 0;
    std::string s_UniqueID;
    KArmyCard::eButtonPressed ebp_pressed = KArmyCard::eBP_INFO;
    engine::Ref<engine::Image> img_unitIcon;
    engine::Ref<engine::Text> txt_resValue;
    engine::Ref<engine::Text> txt_timeValue;
    engine::Ref<engine::GameObject> go_resourcePanel;
    engine::Ref<engine::Button> btn_info;
    engine::Ref<engine::Button> btn_upgrade;
    engine::Ref<engine::Text> txt_errorValue;
    engine::Ref<engine::GameObject> go_errorPanel;
    engine::Ref<engine::Image> img_resType;
    engine::Ref<engine::GameObject> go_clock;

  private:
    std::shared_ptr<CardReply> reply_;
    engine::Connections events_;
};
