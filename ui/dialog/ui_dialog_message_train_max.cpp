/*
 * Runs the two-button training variant of the message box. Awake registers the box and gives each
 * action button an id, which its listener hands to OnBtnClick; that sends the training request for
 * the gem id and then closes. Show writes the texts and price rows into the registered box and
 * opens it. Initialized and InHiding work together: Show clears both, Update raises the first, and
 * Close swaps them before the animation starts.
 */
#include "ui/dialog/ui_dialog_message_train_max.h"

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/k_shop_price.h"

void UIDialogMessageTrainMax::Awake() {
    if (!instance)
        instance = this;
    SetModal = false;
    engine::Ref<UIDialogMessageTrainMax> self(this);
    // `wire` borrows `self` by reference, but the listener it adds copies `self` and `id`. The
    // copy matters, since the listener outlives both this call and Awake.
    const auto wire = [&self](engine::Button* button, int id) {
        if (!button)
            return;
        button->onClick.AddListener(
            [] { KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 0.1f); });
        button->onClick.AddListener([self, id] {
            if (UIDialogMessageTrainMax* box = self.get())
                box->OnBtnClick(id);
        });
    };
    // These ids come from this class's own enum, where eBB_TRAINMAX is 3; the enumerator of the
    // same name in UIDialogMessage is 8, so the two enums must not be mixed.
    wire(b_fillMax.get(), eBB_TRAINMAX);
    wire(b_fillAvailable.get(), eBB_BUYWITHGEM);
    if (engine::Button* exit = ButtonExit.get())
        exit->onClick.AddListener([self] {
            if (UIDialogMessageTrainMax* box = self.get())
                box->Close();
        });
    gameObject()->SetActive(false);
}

void UIDialogMessageTrainMax::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogMessageTrainMax::Update() {
    // InHiding keeps an Update during the closing animation from marking the box as shown again.
    if (!Initialized && !InHiding)
        Initialized = true;
}

void UIDialogMessageTrainMax::Show(const std::string& message, const std::string& /*buttons*/,
                                   const std::string& title,
                                   kcomm_types::MissingResources materials) {
    UIDialogMessageTrainMax* box = instance.get();
    if (!box)
        return;
    if (engine::Text* t = box->Title.get())
        t->setText(title);
    if (engine::Text* t = box->Message.get())
        t->setText(message);
    if (KShopPriceRoot* prices = box->fs_priceRoot.get()) {
        // Rows of the previous opening are dropped even when `materials` is null, so old prices do
        // not stay on screen.
        prices->clearPriceList();
        if (materials)
            for (const std::vector<int>& entry : *materials)
                if (entry.size() >= 2)
                    prices->AddPrice(entry[0], entry[1]);
    }
    box->Initialized = false;
    box->InHiding = false;
    box->ShowProcess();
}

void UIDialogMessageTrainMax::Hide() {
    if (UIDialogMessageTrainMax* box = instance.get())
        box->Close();
}

bool UIDialogMessageTrainMax::IsShow() {
    UIDialogMessageTrainMax* box = instance.get();
    return box && box->Initialized;
}

void UIDialogMessageTrainMax::Close() {
    Initialized = false;
    InHiding = true;
    _Hide();
}

void UIDialogMessageTrainMax::OnBtnClick(int id) {
    engine::Log::info("OnBtnClick");
    if (id == eBB_BUYWITHGEM) {
        // Uses the building selected at the moment of the click, not one remembered by Show, so a
        // changed selection changes what is trained.
        const Building* selected = BEGround::buildingSelected.building.get();
        auto manager = KCommManager::instance.load();
        if (selected && manager)
            manager->startTraining(selected->i_attackerIconID, selected->s_UniqueID, true);
    }
    Close();
}
