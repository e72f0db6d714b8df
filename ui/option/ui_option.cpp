/*
 * Connects the controls of the options dialog to the stored settings, the audio and the server
 * connection. Awake hooks up the handlers, OnEnable loads the current values into the controls,
 * and the toggles and the shadow button apply and save their setting at once. A nickname goes a
 * longer way: OnEditEnd raises willSendName, Update sends the name when the connection allows it,
 * and Update also polls reply_ for the answer.
 */
#include "ui/option/ui_option.h"

#include "client/comm/kcomm_manager.h"
#include "client/player/be_setting.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/option/shadow_planes.h"
#include "ui/quest/screens_seams.h"

using dialogshell::SetActive;

namespace {

constexpr float kMusicVolume = 0.1f;
constexpr float kAmbientVolume = 0.3f;

// A missing panel counts as offline, so a name keeps waiting until the panel exists and reports
// online.
bool watchdogOnline() {
    KServerPanel* panel = KServerPanel::instance.get();
    return panel && panel->connectionState() == KServerPanel::eCS_ONLINE;
}

}  // namespace

void UIOption::Awake() {
    // The first dialog to wake stays the one that Show and Hide reach; a later one does not
    // replace it.
    if (!instance)
        instance = this;
    // The listeners hold a Ref and ask it again at each call, so a toggle or field that outlives
    // the dialog calls nothing.
    engine::Ref<UIOption> self(this);
    if (engine::Toggle* music = uiMusicToggle.get())
        music->onValueChanged.AddListener([self](bool) {
            if (UIOption* o = self.get())
                o->MusicToggled();
        });
    if (engine::Toggle* sound = uiSoundToggle.get())
        sound->onValueChanged.AddListener([self](bool) {
            if (UIOption* o = self.get())
                o->SoundToggled();
        });
    if (engine::InputField* field = if_Name.get()) {
        field->onValueChanged.AddListener([self](const std::string&) {
            if (UIOption* o = self.get())
                o->valueChange(o->if_Name.get());
        });
        field->onEndEdit.AddListener([self](const std::string&) {
            if (UIOption* o = self.get())
                o->OnEditEnd(o->if_Name.get());
        });
    }
    dialogshell::OnClick(shadowButton.get(), this, &UIOption::onShadowButton);
    dialogshell::OnClick(logoutButton.get(), this, &UIOption::Logout);
    dialogshell::OnClick(urlButton.get(), this, &UIOption::onUrlButton);
    dialogshell::OnClick(closeButton.get(), static_cast<UIDialogBase*>(this), &UIDialogBase::_Hide);
    gameObject()->SetActive(false);
}

void UIOption::OnEnable() {
    SetActive(txt_nameChangeError, false);
    // Filled without notifying, otherwise valueChange would run and empty the placeholder at each
    // opening.
    if (engine::InputField* field = if_Name.get())
        field->SetTextWithoutNotify(KPlayerData::s_NickName.get());
    // Earlier subscriptions are dropped first, so enabling twice in a row does not leave two.
    events_.clear();
    if (KCommManager::instance.load())
        events_ += KComm::KEventSetNickName.subscribe(
            KComm::KSetNickname::bind<&NicknameReply::updateNickname>(reply_));
    // Only exactly 100 shows as on; a stored 50 would show as off. Setting the toggle silently
    // keeps MusicToggled from running, which would save and start or stop the music just because
    // the dialog opened.
    if (engine::Toggle* music = uiMusicToggle.get())
        music->SetIsOnWithoutNotify(BESetting::MusicVolume == 100);
    if (engine::Toggle* sound = uiSoundToggle.get())
        sound->SetIsOnWithoutNotify(BESetting::SoundVolume == 100);
}

void UIOption::OnDisable() {
    events_.clear();
}

void UIOption::OnDestroy() {
    events_.clear();
    if (instance.get() == this)
        instance = nullptr;
}

void UIOption::Show() {
    if (UIOption* o = instance.get())
        o->ShowProcess();
}

void UIOption::Hide() {
    if (UIOption* o = instance.get())
        o->_Hide();
}

void UIOption::MusicToggled() {
    const bool on = uiMusicToggle && uiMusicToggle->isOn();
    BESetting::MusicVolume = on ? 100 : 0;
    if (!on)
        KAudioManager::StopMusic();
    else if (!KAudioManager::isMusicPlay())
        KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_TOWN_MUSIC, kMusicVolume);
    BESetting::Save();
}

void UIOption::SoundToggled() {
    const bool on = uiSoundToggle && uiSoundToggle->isOn();
    BESetting::SoundVolume = on ? 100 : 0;
    if (!on)
        KAudioManager::StopAmbient();
    else if (!KAudioManager::isAmbientPlay())
        KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_AMBIENT, kAmbientVolume);
    BESetting::Save();
}

void UIOption::removeShadows(bool needToSave) {
    // The flip comes first so that the planes and the label follow the new value. Here 1 means
    // hidden: from 0 the button stores 1, hides the planes, writes SHADOWS (OFF) and saves.
    if (needToSave)
        BESetting::ShadowsEnabled = BESetting::ShadowsEnabled == 0 ? 1 : 0;
    const bool hidden = BESetting::ShadowsEnabled == 1;
    SetShadowPlanesShown(!hidden);
    if (engine::Text* text = shadowText.get())
        text->setText(hidden ? kShadowsOff : kShadowsOn);
    if (needToSave)
        BESetting::Save();
}

void UIOption::valueChange(engine::InputField* field) {
    if (!field)
        return;
    if (engine::Transform* placeholder = field->transform()->Find("Placeholder"))
        if (auto* text = placeholder->gameObject()->GetComponent<engine::Text>())
            text->setText("");
}

void UIOption::OnEditEnd(engine::InputField* field) {
    if (field && field->text() != KPlayerData::s_NickName.get())
        willSendName = true;
}

void UIOption::Update() {
    // The flag stays up while the panel is offline or there is no manager, so the attempt is
    // repeated at each Update.
    if (willSendName && watchdogOnline())
        if (auto manager = KCommManager::instance.load()) {
            engine::Log::info("WillSendName");
            // Lowered before the call, so one edit gives one request. The text is read only now,
            // so a name changed again while waiting goes out in its latest form.
            willSendName = false;
            manager->setName(if_Name ? if_Name->text() : std::string(), false);
        }
    if (const auto error = reply_->take()) {
        engine::Log::info("canUpdateName");
        // An empty answer means the name was accepted; other text is the error to show.
        if (error->empty()) {
            SetActive(txt_nameChangeError, false);
            ScreensTownSeams::updateName.call();
        } else {
            SetActive(txt_nameChangeError, true);
            if (engine::Text* text = txt_nameChangeError.get())
                text->setText(*error);
        }
    }
}

void UIOption::Logout() {
    // Without a manager there is nothing to close, and the remaining steps still run.
    if (auto manager = KCommManager::instance.load())
        manager->closeConnection();
    KPlayerData::deleteUser();
    engine::SceneManager::LoadScene(kLogoutScene);
}

void UIOption::OpenURL(const std::string& url) {
    engine::platform::Platform::current().application().OpenURL(url);
}

void UIOption::onUrlButton() {
    OpenURL(StartupSettings::current().privacyPolicyUrl);
}
