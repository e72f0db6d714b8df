// The options dialog: music and sound toggles saved to the stored settings and applied (no
// second loop while the music plays), the shadow button flipping the setting and the planes
// and saving each time, the town's apply-only call, the nickname held back until the watchdog
// is online and sent once, an unchanged name not sent, the answer (accepted: the town's label;
// refused: the server's error), the web page (configured https only), and the log-out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/town/town_seams.h"
#include "client/comm/kcomm.h"
#include "client/player/be_setting.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "client/startup/startup_settings.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/option/option_dialogs.h"
#include "ui/option/ui_option.h"
#include "ui/quest/screens_seams.h"

namespace {

using gametest::RaiseKCommEvent;

// Builds the option screens on a canvas with reset settings, sounds and nickname, then works the
// dialog through its toggles, buttons and name field. Results are read from the static settings,
// the stored keys, the recorded sound starts and the requests the rig's server received. Server
// answers are raised as KComm events. Some effects come at once and others only on the next frame,
// so where a check stands relative to runFor is part of what it tests. Settings, sounds and the
// privacy address are static and outlive a test, which is why they are reset around each one.
class OptionDialogTest : public uitest::UiFixture {
  protected:
    // The allowed address goes into the platform config before the base SetUp runs, so it is in
    // place for whatever that sets up. The dialog is picked up from UIOption::instance after one
    // frame; if it is missing, the assert fails in SetUp and the test body is not run with a null
    // pointer.
    void SetUp() override {
        platformConfig.allowedUrls = {"https://korvelin.invalid/privacy"};
        uitest::UiFixture::SetUp();
        BESetting::resetForTests();
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        engine::GameObject* assets = engine::GameObject::Create("GameAssets");
        // Kept inactive until the clip list is filled and switched on afterwards, so the holder
        // does not become active with an empty list.
        assets->SetActive(false);
        auto* holder = assets->AddComponent<KGameAssets>();
        // Each clip carries the name of its sound. That is what lets a test count the starts of
        // the town music under "eS_TOWN_MUSIC".
        for (auto s : KAudioManager::AllSounds())
            holder->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        assets->SetActive(true);
        canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        CreateOptionScreens(canvas->transform());
        // The name field and the check for an unchanged name both go by this value, so the tests
        // rely on "Aurel" being the current nickname.
        KPlayerData::s_NickName.set("Aurel");
        runFor(0.02);
        option = UIOption::instance.get();
        ASSERT_NE(option, nullptr);
    }
    // The statics are put back before the base takes the scene down. The privacy address is
    // cleared here because a test sets it and nothing else in this fixture would remove it.
    void TearDown() override {
        StartupSettings::current().privacyPolicyUrl.clear();
        KAudioManager::resetForTests();
        BESetting::resetForTests();
        uitest::UiFixture::TearDown();
    }

    // Counts recorded starts of the clip, not whether it is sounding now; a loop started once and
    // still running gives 1.
    std::size_t played(const char* clip) const {
        return engine::AudioRecorder::current()->count(engine::AudioEventKind::Play, clip);
    }
    // The watchdog of the scene, in the given state.
    void watchdog(KServerPanel::eConnectState state) {
        // A second call reuses the panel and only changes its state.
        if (!KServerPanel::instance)
            CreateServerPanel(canvas->transform());
        // The frame passes before the state is set, so the state the caller gave is the last one
        // written when this returns.
        runFor(0.02);
        KServerPanel::instance->SetConnectionState(state);
    }
    // Goes through a whole edit: focus, new text, focus lost. The dialog must have reacted by the
    // time this returns, since a test reads willSendName straight after it with no frame between.
    void editName(const std::string& typed) {
        engine::InputField* field = option->if_Name.get();
        field->ActivateInputField();
        field->setText(typed);
        field->DeactivateInputField();
    }

    engine::GameObject* canvas = nullptr;
    UIOption* option = nullptr;
};

// A volume of 0 shows as a toggle that is off and 100 as one that is on; giving the two different
// values also shows that the toggles are not mixed up. The dialog is opened through the town's
// seam, and the checks come without a frame, so Show itself must fill the controls.
TEST_F(OptionDialogTest, OpeningShowsTheStoredSettingsAndTheNickname) {
    BESetting::MusicVolume = 0;
    BESetting::SoundVolume = 100;
    TownSeams::optionShow.call();
    EXPECT_TRUE(option->gameObject()->activeSelf());
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    EXPECT_FALSE(option->uiMusicToggle->isOn());
    EXPECT_TRUE(option->uiSoundToggle->isOn());
    EXPECT_EQ(option->if_Name->text(), "Aurel");
    EXPECT_FALSE(option->txt_nameChangeError->gameObject()->activeSelf());
}

TEST_F(OptionDialogTest, MusicAndSoundTogglesAreSavedAndApplied) {
    UIOption::Show();
    runFor(0.02);
    // One row for each toggle, with the setting it writes, the key it is stored under, the clip it
    // starts and the query for whether that clip plays.
    struct Case {
        const char* name;
        engine::Toggle* toggle;
        std::atomic<int>* setting;
        const char* key;
        const char* clip;
        bool (*playing)();
    };
    const Case cases[] = {
        {"music", option->uiMusicToggle.get(), &BESetting::MusicVolume, "MusicVolume",
         "eS_TOWN_MUSIC", &KAudioManager::isMusicPlay},
        {"sound", option->uiSoundToggle.get(), &BESetting::SoundVolume, "SoundVolume", "eS_AMBIENT",
         &KAudioManager::isAmbientPlay},
    };
    // Each toggle starts on, goes off (setting and key become 0) and on again (both become 100).
    // The default of -1 in GetInt tells a missing key from a stored 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.toggle->isOn());
        c.toggle->setIsOn(false);
        EXPECT_EQ(c.setting->load(), 0);
        EXPECT_EQ(store->GetInt(c.key, -1), 0) << "saved";
        EXPECT_FALSE(c.playing());

        c.toggle->setIsOn(true);
        EXPECT_EQ(c.setting->load(), 100);
        EXPECT_EQ(store->GetInt(c.key, -1), 100);
        EXPECT_TRUE(c.playing());
        // One start in total, so neither opening the dialog nor switching off started the loop;
        // only switching on did.
        EXPECT_EQ(played(c.clip), 1u);
    }
    // Switched on again while the loop plays: no second start.
    option->MusicToggled();
    // The handlers are called directly while both toggles are still on, which repeats the "on"
    // step without a change of value.
    option->SoundToggled();
    EXPECT_EQ(played("eS_TOWN_MUSIC"), 1u);
    EXPECT_EQ(played("eS_AMBIENT"), 1u);
}

// The stored value reads the other way round from what its name suggests: 1 hides the planes and
// shows kShadowsOff, 0 shows them and kShadowsOn. Keep the value, the planes and the text in step
// when changing any of them.
TEST_F(OptionDialogTest, TheShadowButtonFlipsTheSettingAndThePlanesAndSavesEachTime) {
    // A building's model with two planes and a roof, and a worker with its plane.
    Building* house = makeBuilding(3, 1, "u-3");
    house->gameObject()->setTag("Building");
    // The building's planes sit under goCenter and its model, while the worker's plane is its
    // direct child, so both depths have to be reached. The roof beside the planes must stay
    // visible: only the planes are switched, not the model.
    house->goCenter = engine::GameObject::Create("Center", house->transform());
    engine::Transform* model =
        engine::GameObject::Create("Model", house->goCenter->transform())->transform();
    engine::GameObject* plane = engine::GameObject::Create("Plane_normalis_prefab(Clone)", model);
    engine::GameObject* shadow = engine::GameObject::Create("Shadow_plane", model);
    engine::GameObject* roof = engine::GameObject::Create("Roof", model);
    engine::GameObject* worker = engine::GameObject::Create("Worker");
    worker->setTag("Worker");
    engine::GameObject* workerPlane =
        engine::GameObject::Create("Shadow_plane", worker->transform());
    UIOption::Show();
    runFor(0.02);

    // The test counts on starting from 0, so that the first press leads to 1 and hides the planes.
    ASSERT_EQ(BESetting::ShadowsEnabled.load(), 0);
    ASSERT_TRUE(option->shadowButton->Press());
    EXPECT_EQ(BESetting::ShadowsEnabled.load(), 1);
    EXPECT_EQ(store->GetInt("ShadowsEnabled", -1), 1);
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_FALSE(workerPlane->activeSelf());
    EXPECT_TRUE(roof->activeSelf());
    EXPECT_EQ(option->shadowText->text(), UIOption::kShadowsOff);

    ASSERT_TRUE(option->shadowButton->Press());
    EXPECT_EQ(BESetting::ShadowsEnabled.load(), 0);
    EXPECT_EQ(store->GetInt("ShadowsEnabled", -1), 0);
    EXPECT_TRUE(plane->activeSelf());
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_TRUE(workerPlane->activeSelf());
    EXPECT_EQ(option->shadowText->text(), UIOption::kShadowsOn);

    // The town after loading: the stored setting applied, nothing flipped or saved.
    store->DeleteKey("ShadowsEnabled");
    // The planes are visible from the second press, so setting the value alone leaves them out of
    // step with it. The call must hide them, keep the value at 1 and leave the deleted key absent;
    // a save would bring the key back.
    BESetting::ShadowsEnabled = 1;
    TownSeams::optionRemoveShadows.call(false);
    EXPECT_EQ(BESetting::ShadowsEnabled.load(), 1);
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_FALSE(store->HasKey("ShadowsEnabled"));
}

// A changed name sets willSendName, and the request goes out on a later frame once the panel is
// online. The flag drops with the sending, which is what keeps the request from being repeated on
// the following frames.
TEST_F(OptionDialogTest, AnEditedNameWaitsForTheWatchdogToBeOnlineAndGoesOnce) {
    watchdog(KServerPanel::eCS_POOR_CONNECTION);
    UIOption::Show();
    runFor(0.02);
    // Typing the current nickname is a finished edit too, but it must not set the flag.
    editName("Aurel");
    runFor(0.1);
    EXPECT_FALSE(option->willSendName) << "the nickname unchanged";
    EXPECT_EQ(server().count("setNicknameRequest"), 0u);

    editName("Neo <b>One</b>");
    EXPECT_TRUE(option->willSendName);
    runFor(0.1);
    EXPECT_EQ(server().count("setNicknameRequest"), 0u) << "held back while not online";
    KServerPanel::instance->SetConnectionState(KServerPanel::eCS_ONLINE);
    runFor(0.1);
    const auto sent = server().requests("setNicknameRequest");
    ASSERT_EQ(sent.size(), 1u);
    // The tags reach the server untouched; the client does not strip them. keepCalm is 0 because
    // the name differs from the current one.
    EXPECT_EQ(sent[0].text("nickname"), "Neo <b>One</b>") << "as typed";
    EXPECT_EQ(sent[0].integer("keepCalm"), 0);
    EXPECT_FALSE(option->willSendName);
}

// The event carries the new nickname and an error text; an empty nickname with an error is a
// refusal. The nickname itself is stored as the event is raised, while the error text and the
// town's label wait for the next frame.
TEST_F(OptionDialogTest, TheAnswerRefreshesTheTownsLabelOrShowsTheServersError) {
    uitest::HookRecorder<> label(ScreensTownSeams::updateName);
    UIOption::Show();
    runFor(0.02);
    RaiseKCommEvent(KComm::KEventSetNickName, std::string(""), std::string("Name is taken"));
    EXPECT_FALSE(option->txt_nameChangeError->gameObject()->activeSelf()) << "next frame";
    runFor(0.02);
    EXPECT_TRUE(option->txt_nameChangeError->gameObject()->activeSelf());
    EXPECT_EQ(option->txt_nameChangeError->text(), "Name is taken");
    EXPECT_EQ(KPlayerData::s_NickName.get(), "Aurel") << "refused: the old nickname stays";
    EXPECT_EQ(label.count(), 0u);

    RaiseKCommEvent(KComm::KEventSetNickName, std::string("Neo"), std::string(""));
    EXPECT_EQ(KPlayerData::s_NickName.get(), "Neo");
    runFor(0.02);
    // An accepted name also takes away the error left by the refusal before it.
    EXPECT_FALSE(option->txt_nameChangeError->gameObject()->activeSelf());
    EXPECT_EQ(label.count(), 1u);

    // Taken while the dialog is open, so it includes the dialog's own subscription. After hiding,
    // exactly one fewer must remain, with other listeners untouched.
    const std::size_t listening = KComm::KEventSetNickName.subscriberCount();
    UIOption::Hide();
    runFor(0.4);
    EXPECT_EQ(KComm::KEventSetNickName.subscriberCount(), listening - 1)
        << "not listening while hidden";
}

// Both addresses name the same page and differ only in the scheme, so the refusal of the first
// comes from http alone. The https one is also in the platform's allowed list from SetUp.
TEST_F(OptionDialogTest, TheWebPageOpensOnlyAConfiguredHttpsAddress) {
    UIOption::Show();
    runFor(0.02);
    // Held by reference, so the later presses show up in it.
    const auto& opened = engine::platform::Platform::current().application().openedUrls();
    StartupSettings::current().privacyPolicyUrl = "http://korvelin.invalid/privacy";
    option->urlButton->Press();
    EXPECT_TRUE(opened.empty());
    StartupSettings::current().privacyPolicyUrl = "https://korvelin.invalid/privacy";
    option->urlButton->Press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://korvelin.invalid/privacy");
}

// The stored keys must be gone as soon as the press returns; the change to the Connect scene is
// only checked after some frames have run.
TEST_F(OptionDialogTest, LogoutDeletesTheStoredDataAndLoadsConnect) {
    store->SetString("KMail", "aurel@korvelin.invalid");
    store->SetInt("ISGUEST", 0);
    store->Save();
    UIOption::Show();
    runFor(0.02);
    ASSERT_TRUE(option->logoutButton->Press());
    EXPECT_FALSE(store->HasKey("KMail"));
    EXPECT_FALSE(store->HasKey("ISGUEST"));
    runFor(0.05);
    EXPECT_EQ(activeScene(), "Connect");
}

}  // namespace
