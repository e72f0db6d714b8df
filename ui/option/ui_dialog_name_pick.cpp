/*
 * Runs the nickname step as a cycle of press, wait and answer. A press sends a name and disables
 * both buttons; the receive thread leaves the answer in reply_, and Update picks it up and either
 * finishes the step or shows the error. Initialized and InHiding track whether the picker counts
 * as shown: Show clears both, a following Update sets Initialized, and close turns them the other
 * way.
 */
#include "ui/option/ui_dialog_name_pick.h"

#include <string>

#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/option/ref_input_field.h"
#include "ui/quest/screens_seams.h"

using dialogshell::SetActive;

void UIDialogNamePick::Awake() {
    if (!instance)
        instance = this;
    SetModal = false;
    if (engine::Button* keep = b_btn.get())
        keep->onClick.AddListener(
            [] { KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 0.1f); });
    dialogshell::OnClick(b_btn.get(), this, &UIDialogNamePick::onKeep);
    dialogshell::OnClick(b_btn2.get(), this, &UIDialogNamePick::onTake);
    subscribe();
    // Switched off only after the instance and the listeners are set, so Show can find a picker
    // that is ready.
    gameObject()->SetActive(false);
}

void UIDialogNamePick::OnEnable() {
    subscribe();
}

void UIDialogNamePick::OnDestroy() {
    events_.clear();
    if (instance.get() == this)
        instance = nullptr;
}

void UIDialogNamePick::subscribe() {
    // Dropping the earlier connection first lets Awake, OnEnable and AddAllEvents all call this
    // without adding a second handler.
    events_.clear();
    // Bound to reply_ and not to the dialog, so the handler on the receive thread does not touch
    // the dialog's members.
    events_ += KComm::KEventSetNickName.subscribe(
        KComm::KSetNickname::bind<&NicknameReply::updateNickname>(reply_));
}

void UIDialogNamePick::AddAllEvents() {
    if (UIDialogNamePick* d = instance.get())
        d->subscribe();
}

void UIDialogNamePick::Show() {
    UIDialogNamePick* d = instance.get();
    if (!d)
        return;
    // IsShow stays false until an Update has run after this.
    d->Initialized = false;
    d->InHiding = false;
    d->ShowProcess();
}

void UIDialogNamePick::Hide() {
    if (UIDialogNamePick* d = instance.get())
        d->close();
}

bool UIDialogNamePick::IsShow() {
    UIDialogNamePick* d = instance.get();
    return d && d->Initialized;
}

void UIDialogNamePick::close() {
    Initialized = false;
    // Keeps Update from marking the picker as shown again after it was closed.
    InHiding = true;
    _Hide();
}

void UIDialogNamePick::setButtons(bool interactable) {
    for (const auto* button : {&b_btn, &b_btn2})
        if (engine::Button* b = button->get())
            b->setInteractable(interactable);
}

void UIDialogNamePick::OnBtnClick(int behave) {
    engine::Log::info("OnBtnClick");
    auto manager = KCommManager::instance.load();
    if (!manager)
        return;
    const std::string nickname = KPlayerData::s_NickName.get();
    if (behave == kKeepCurrent) {
        engine::Log::info("Current name: " + nickname);
        manager->setName(nickname, true);
    } else {
        const std::string typed = inputField ? inputField->typed() : std::string();
        engine::Log::info("New name: " + typed);
        if (typed == nickname)
            manager->setName(nickname, true);
        else
            manager->setName(typed, false);
    }
    // Stays off until Update takes the answer, so a second press cannot send another name
    // meanwhile.
    setButtons(false);
    manager->getTutorialObject(true);
}

void UIDialogNamePick::Update() {
    // No value means no answer yet, while an empty text means the name was accepted, so the two
    // cases need separate tests.
    if (const auto error = reply_->take()) {
        setButtons(true);
        if (error->empty()) {
            SetActive(Message, false);
            ScreensTownSeams::updateName.call();
            ScreensTownSeams::setInteractableAllButton.call(true);
            KPlayerData::b_canTapTutorial = true;
            KPlayerData::b_needTutorial = false;
            close();
        } else {
            SetActive(Message, true);
            if (engine::Text* text = Message.get())
                text->setText(*error);
        }
    }
    // Comes after the answer: if the picker was just closed above, InHiding is set and this does
    // nothing.
    if (!Initialized && !InHiding)
        Initialized = true;
}
