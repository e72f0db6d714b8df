/*
 * Runs the shared message box from opening to the action behind its button. Show passes its
 * arguments to fill, which stores the sender and the behaviour, writes the texts and price rows,
 * and opens the box. A click on the action button reaches OnBtnClick, which looks up the Building
 * on the stored sender, acts by the stored behaviour through KCommManager, and then closes.
 * Initialized and InHiding track the visible state: fill clears both, Update raises Initialized,
 * and Close lowers it again. CreateMessageBox builds the tree and must set the fields before the
 * box wakes.
 */
#include "ui/dialog/ui_dialog_message.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/hooks/client_hooks.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/building_request.h"
#include "ui/dialog/k_message_btn.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/row_widget_templates.h"

namespace {

using engine::handles::write;

// Without a comma, find returns npos and substr keeps the whole text: "Stop,Resume" gives "Stop",
// "Ok" stays "Ok", and an empty text stays empty.
std::string firstPiece(const std::string& buttons) {
    return buttons.substr(0, buttons.find(','));
}

}  // namespace

void UIDialogMessage::InstallModalReset() {
    // The lambda captures nothing and writes a static flag, so the hook keeps working whether or
    // not a box exists.
    ModalHook::clearModalShow.install([] { UIDialogMessage::isModalShow = false; });
}

void UIDialogMessage::Awake() {
    if (!instance)
        instance = this;
    SetModal = false;
    InstallModalReset();
    if (engine::Button* button = b_btn.get()) {
        button->onClick.AddListener(
            [] { KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 0.1f); });
        // The listeners hold a Ref instead of a bare `this` and test it on each click, so a click
        // that finds the Ref empty does nothing.
        engine::Ref<UIDialogMessage> self(this);
        button->onClick.AddListener([self] {
            if (UIDialogMessage* box = self.get())
                box->OnBtnClick();
        });
    }
    if (engine::Button* exit = ButtonExit.get()) {
        engine::Ref<UIDialogMessage> self(this);
        exit->onClick.AddListener([self] {
            if (UIDialogMessage* box = self.get())
                box->Close();
        });
    }
    gameObject()->SetActive(false);
}

void UIDialogMessage::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

// Initialized rises on the first Update after fill has cleared both flags. InHiding is needed
// because the object stays active while the closing animation runs; without it the next Update
// would raise Initialized again and IsShow would report a closing box as open.
void UIDialogMessage::Update() {
    if (!Initialized && !InHiding)
        Initialized = true;
}

void UIDialogMessage::Show(const std::string& message, const std::string& buttons,
                           const std::optional<std::string>& title, eButtonBehaviour behave,
                           engine::GameObject* sender, kcomm_types::MissingResources materials,
                           std::function<void()> /*onFinished*/) {
    UIDialogMessage* box = instance.get();
    if (!box) {
        engine::Log::warning("message box: none in the scene for \"" + message + "\"");
        return;
    }
    box->fill(message, buttons, title, behave, sender, materials);
}

void UIDialogMessage::fill(const std::string& message, const std::string& buttons,
                           const std::optional<std::string>& title, eButtonBehaviour behave,
                           engine::GameObject* sender,
                           const kcomm_types::MissingResources& materials) {
    // Stored even when null, so a box opened without a sender cannot act on the building of an
    // earlier one.
    go_Sender = sender;
    if (engine::Button* button = b_btn.get())
        if (auto* faces = button->GetComponent<KMessageBtn>())
            faces->updateButtonText(firstPiece(buttons), behave);
    // OnBtnClick reads this when the button is pressed; the button itself carries no action of its
    // own.
    ebb_currentBehaviour = behave;

    write(Message, message);
    if (title) {
        write(Title, *title);
        if (engine::RectTransform* bar = trTitlebar.get())
            bar->gameObject()->SetActive(true);
    } else {
        write(Title, "");
        if (engine::RectTransform* bar = trTitlebar.get())
            bar->gameObject()->SetActive(false);
    }

    // Counts the rows really added, not the entries given. For the entries [3, 500] and [4] the
    // second is too short, so at most one row is added. If AddPrice reports failure for the first
    // as well, `added` stays 0, the list is hidden and the message keeps its normal line.
    int added = 0;
    if (KShopPriceRoot* prices = fs_priceRoot.get()) {
        prices->clearPriceList();
        if (materials)
            for (const std::vector<int>& entry : *materials)
                if (entry.size() >= 2 && prices->AddPrice(entry[0], entry[1]))
                    ++added;
        prices->gameObject()->SetActive(added > 0);
    }
    // The text goes to exactly one of the two lines and the other is blanked, since it may still
    // hold the text of the previous opening.
    if (added == 0) {
        write(Message, message);
        write(ErrorMsg, "");
    } else {
        write(Message, "");
        write(ErrorMsg, message);
    }

    // Reset before opening: InHiding is still true from the last Close and would keep Update from
    // ever raising Initialized.
    Initialized = false;
    InHiding = false;
    ShowProcess();
}

void UIDialogMessage::Hide() {
    if (UIDialogMessage* box = instance.get())
        box->Close();
}

bool UIDialogMessage::IsShow() {
    UIDialogMessage* box = instance.get();
    return box && box->Initialized;
}

// Both flags change before _Hide starts the animation, so IsShow turns false at once and not when
// the object is finally deactivated.
void UIDialogMessage::Close() {
    Initialized = false;
    InHiding = true;
    _Hide();
}

// The job type decides which id is sent: army and skill jobs pass the unit's id along with the
// placement, training passes the building's own id and its i_attackerIconID. The `true` after the
// placement asks for payment with gems; UIDialogUpgradeAsk::OnButtonOk passes false there for a
// normal upgrade.
void UIDialogMessage::startConstructionWithGem(Building& building) {
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    switch (building.ea_Type) {
        case KComm::eAO_ARMY:
        case KComm::eAO_SKILL:
            manager->startConstructionWithBuilding(PlacementOf(building), true, true,
                                                   building.ea_Type, building.s_unitUniqeID);
            return;
        case KComm::eAO_ARMY_TRAINING:
            // The building that asked is paid for, whatever is selected now.
            manager->startTraining(building.i_attackerIconID, building.s_UniqueID, true);
            return;
        case KComm::eAO_BUILDING:
            // A building not yet on the server is created by its kind; a placed one has its
            // job paid by its id.
            if (building.s_UniqueID.empty())
                building.StartRequestSent();
            manager->startConstructionWithBuilding(
                PlacementOf(building), true, !building.s_UniqueID.empty(), KComm::eAO_BUILDING, "");
            return;
        default:
            return;
    }
}

// The id must fit the job type: building and training jobs are known by the building's id, army
// and skill jobs by s_unitUniqeID. The type goes along with it to tell the two kinds apart.
void UIDialogMessage::abortJob(const Building& building) {
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    switch (building.ea_Type) {
        case KComm::eAO_BUILDING:
        case KComm::eAO_ARMY_TRAINING:
            manager->abortConstruction(building.s_UniqueID, building.ea_Type);
            return;
        case KComm::eAO_ARMY:
        case KComm::eAO_SKILL:
            manager->abortConstruction(building.s_unitUniqeID, building.ea_Type);
            return;
        default:
            return;
    }
}

void UIDialogMessage::OnBtnClick() {
    // Stays null when there is no sender, or when the sender has no Building component; the cases
    // that need a building test for it.
    Building* building = nullptr;
    if (engine::GameObject* sender = go_Sender.get())
        building = sender->GetComponent<Building>();
    switch (ebb_currentBehaviour) {
        case eBB_NONE:
            engine::Log::info("eBB_NONE");
            break;
        case eBB_BUYWITHGEM:
            if (building)
                startConstructionWithGem(*building);
            else
                engine::Log::info("NULL AZ EPULET!!!!");
            break;
        case eBB_ABORT:
            if (building)
                abortJob(*building);
            break;
        case eBB_ATTACK:
        case eBB_ATTACK_WITHGEM:
            // Both attack behaviours share this call, and the comparison yields the gem argument:
            // false for eBB_ATTACK, true for eBB_ATTACK_WITHGEM. It reads ebb_currentBehaviour, so
            // the reset below has to come after the switch.
            if (auto manager = KCommManager::instance.load())
                manager->findOpponent(ebb_currentBehaviour == eBB_ATTACK_WITHGEM);
            break;
        case eBB_CLOSE:
        case eBB_OK:
        case eBB_TRAINMAX:
            break;
    }
    // The button can still be clicked while the box fades out. With the behaviour back at
    // eBB_NONE, a second click only logs and closes, and does not send the request twice.
    ebb_currentBehaviour = eBB_NONE;
    Close();
}

// --- objects ---

UIDialogMessage* CreateMessageBox(engine::Transform* parent) {
    using engine::CreateUIObject;
    using engine::GameObject;
    GameObject* root = CreateUIObject("UIDialogMessage", parent);
    root->SetActive(false);  // the tree is complete before the box wakes
    root->AddComponent<engine::Image>();
    GameObject* panel = CreateUIObject("Dialog", root->transform());
    auto* panelImage = panel->AddComponent<engine::Image>();
    // The base class fades the panel through this CanvasGroup, so it belongs on the same object as
    // the panel image.
    panel->AddComponent<engine::CanvasGroup>();
    GameObject* bar = CreateUIObject("Titlebar", panel->transform());
    // The title sits under the bar, so hiding the bar in fill hides the title with it.
    auto* title = CreateUIObject("Title", bar->transform())->AddComponent<engine::Text>();
    auto* message = CreateUIObject("Message", panel->transform())->AddComponent<engine::Text>();
    auto* error = CreateUIObject("ErrorMsg", panel->transform())->AddComponent<engine::Text>();
    GameObject* priceRoot = CreateUIObject("PriceRoot", panel->transform());
    auto* prices = priceRoot->AddComponent<KShopPriceRoot>();
    prices->go_Price = dialogrows::PriceRowTemplate();

    GameObject* buttonGo = CreateUIObject("Button", panel->transform());
    buttonGo->AddComponent<engine::Image>();
    auto* button = buttonGo->AddComponent<engine::Button>();
    // KMessageBtn must share the object with the Button, because fill finds it with GetComponent
    // on the button.
    auto* faces = buttonGo->AddComponent<KMessageBtn>();
    GameObject* gem = CreateUIObject("WithGem", buttonGo->transform());
    CreateUIObject("GemIcon", gem->transform())->AddComponent<engine::Image>();
    CreateUIObject("GemText", gem->transform())->AddComponent<engine::Text>();
    GameObject* gold = CreateUIObject("WithGold", buttonGo->transform());
    CreateUIObject("GoldIcon", gold->transform())->AddComponent<engine::Image>();
    CreateUIObject("GoldText", gold->transform())->AddComponent<engine::Text>();
    faces->go_WithGem = gem;
    faces->go_WithGold = gold;
    faces->btn_text = CreateUIObject("Text", buttonGo->transform())->AddComponent<engine::Text>();
    GameObject* exitGo = CreateUIObject("ButtonExit", panel->transform());
    exitGo->AddComponent<engine::Image>();
    auto* exit = exitGo->AddComponent<engine::Button>();

    // Awake attaches its listeners to b_btn and ButtonExit once, so both must be set before the
    // root is activated; a button assigned later would not respond.
    auto* box = root->AddComponent<UIDialogMessage>();
    box->Dialog = panelImage;
    box->Title = title;
    box->trTitlebar = engine::GetRectTransform(bar);
    box->Message = message;
    box->ErrorMsg = error;
    box->fs_priceRoot = prices;
    box->b_btn = button;
    box->ButtonExit = exit;
    root->SetActive(true);  // wakes the box, which deactivates itself
    return box;
}
