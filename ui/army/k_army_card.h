#pragma once
// The cards of the army and skill lists. A card shows one unit kind or skill the server
// listed (portrait, upgrade price, or greyed with the server's reason); its buttons ask for the
// object's info or upgrade data, and when the answer for the card's unique id arrives the card
// closes the list and opens the matching dialog in its next frame. A second press before the
// answer only changes which dialog opens. KArmyCard and KSkillCard differ by their side
// (attacker_side.h). Main thread, except the answers' handler (CardReply, receive thread).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "net/messages/battle/attacker_info_messages.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
struct AttackerSide;
struct CardReply;

class KAttackerCard : public engine::Component {
  public:
    using Object = KorvelinGameComm::protocol::messages::generic::attacker::
        KGetListOfAttackerObjectsResponseJsonTypes::AttackerObject;
    enum eButtonPressed : int { eBP_INFO = 0, eBP_UPGRADE = 1 };

    // Fills the card (SetupArmyCard / SetupSkillCard).
    void SetupFrom(const Object& object) { setup(object); }
    void InfoBtnPressed();
    void UpgradeBtnPressed();
    // Receive thread: marks the card when the answer is for its unique id.
    void InfoArrived(const std::string& uniqueID);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int i_ID = 0;
    std::string s_UniqueID;
    eButtonPressed ebp_pressed = eBP_INFO;
    bool canUpgrade = false;
    engine::Ref<engine::Image> img_unitIcon;
    engine::Ref<engine::Text> txt_value;
    engine::Ref<engine::GameObject> go_resourcePanel;
    engine::Ref<engine::Button> btn_info;
    engine::Ref<engine::Button> btn_upgrade;
    engine::Ref<engine::GameObject> go_errorPanel;
    engine::Ref<engine::Text> txt_error;

  protected:
    explicit KAttackerCard(const AttackerSide& side) : side_(side) {}
    void setup(const Object& object);

  private:
    const AttackerSide& side_;
    std::shared_ptr<CardReply> reply_;
    engine::Connections events_;
};

class KArmyCard : public KAttackerCard {
  public:
    KArmyCard();
    void SetupArmyCard(const Object& object) { setup(object); }
};

class KSkillCard : public KAttackerCard {
  public:
    KSkillCard();
    void SetupSkillCard(const Object& object) { setup(object); }
};
