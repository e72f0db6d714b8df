// The battle's damage display and result dialog: the stars and the percentage from the
// server's attack-state replies, and the dialog the end report opens, with its entries, its
// star reveal and its way back to the town.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/result/enemy_damage_panel.h"
#include "battle/result/result_seams_install.h"
#include "battle/result/star_panel.h"
#include "battle/result/ui_dialog_battle_result.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/game/battle_scene_support.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

using battletest::BattleFixture;
using gametest::RaiseKCommEvent;
using Material = KEndAttackReport::Material;
using DestroyedUnit = KEndAttackReport::DestroyedUnit;

// The tests that watch changes frame by frame advance by this much at a time, and the tolerance
// for star times is given in multiples of it.
constexpr double kResultFrame = 1.0 / 60.0;

// Runs the battle with the real damage panel and result dialog connected, so the tests read their
// live objects and the recorded sounds. A test calls startBattle() first and then drives the
// screens in one of three ways: report() for an attack state, the end report's event for the whole
// path through the scene, or UIDialogBattleResult::Show for the dialog alone.
class BattleResultTest : public BattleFixture {
  protected:
    // The screen size is static and outlives a test, so the old one is saved before it is changed
    // and TearDown() puts it back.
    void SetUp() override {
        BattleFixture::SetUp();
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        // The dialog scales its entries by the screen, so the size has to be known: the test that
        // halves this width expects entries at 0.5.
        engine::Screen::setSize(1920, 1080);
        // The scene's sprites: every path below "KGUI" names one.
        engine::Resources::RegisterNamedAssetPrefix("KGUI", "sprite");
    }
    // The screen size, the audio manager and the assets instance are static; they are put back
    // here so that the next test does not inherit them.
    void TearDown() override {
        engine::Screen::setSize(screenWidth_, screenHeight_);
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        BattleFixture::TearDown();
    }

    // The battle in game, its result seams connected and the sounds loaded.
    void startBattle() {
        toGame();
        InstallBattleResultSeams();  // the fixture's recorder clears them afterwards
        KAudioManager::resetForTests();
        engine::GameObject* go = engine::GameObject::Create("GameAssets");
        // Kept inactive while the clip list is filled and switched on afterwards, so nothing that
        // runs on activation meets a half-filled list.
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        // Clips carry the name KAudioManager gives their sound, which is what lets
        // played("eS_STAR") find them in the recorder.
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        go->SetActive(true);
        runFor(kResultFrame);
        // Drops whatever sounded on the way into the game, so the counts in a test start from
        // zero.
        engine::AudioRecorder::current()->clear();
    }

    // Counts one-shot plays of the clip since the recorder was last cleared; sounds started in
    // another way are not included.
    static std::size_t played(const char* clip) {
        return engine::AudioRecorder::current()->count(engine::AudioEventKind::PlayOneShot, clip);
    }
    static EnemyDamagePanel* panel() { return EnemyDamagePanel::instance.get(); }
    static UIDialogBattleResult* dialog() { return UIDialogBattleResult::instance.get(); }

    // The ASSERT inside leaves this helper alone, not the calling test: after a failed raise the
    // test runs on, marked as failed.
    void report(int stars, int progress) {
        auto reply = std::make_shared<KReportStateResponse>();
        reply->starCount = stars;
        reply->progress = progress;
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventReportAttackState,
                                    std::shared_ptr<const KReportStateResponse>(reply)));
    }

    // Both lists are wrapped even when they are empty, so the dialog gets an empty list here and
    // not a null pointer.
    static std::shared_ptr<const KEndAttackReport> endReport(bool win, int stars, int cups,
                                                             std::vector<Material> loot = {},
                                                             std::vector<DestroyedUnit> lost = {}) {
        auto rep = std::make_shared<KEndAttackReport>();
        rep->isWin = win;
        rep->i_starCount = stars;
        rep->i_cupCount = cups;
        rep->l_resources = std::make_shared<const std::vector<Material>>(std::move(loot));
        rep->l_destroyedUnits = std::make_shared<const std::vector<DestroyedUnit>>(std::move(lost));
        return rep;
    }
    // Goes through the JSON reader, as a server answer would: lostUnit(3, 5) parses
    // {"unitId":3,"unitCount":5}.
    static DestroyedUnit lostUnit(int id, int count) {
        return battletest::FromJson<DestroyedUnit>(R"({"unitId":)" + std::to_string(id) +
                                                   R"(,"unitCount":)" + std::to_string(count) +
                                                   "}");
    }

    // The live entries under a list root, as "icon path|text".
    static std::vector<std::string> entries(const engine::Ref<engine::Transform>& root) {
        std::vector<std::string> out;
        // Children are read in their order under the root, so comparing the result also checks the
        // order on screen.
        for (int i = 0; i < root->childCount(); ++i) {
            engine::Transform* entry = root->GetChild(i);
            auto* icon = entry->Find("Icon")->gameObject()->GetComponent<engine::Image>();
            auto* text = entry->Find("Text")->gameObject()->GetComponent<engine::Text>();
            // An entry without a sprite gives "none", so a missing icon shows up as a readable
            // mismatch and not as a null access.
            out.push_back((icon->sprite ? icon->sprite->path : std::string("none")) + "|" +
                          text->text());
        }
        return out;
    }
    // Reads the star's own active flag, not its parents', so the answer does not depend on whether
    // the panel itself is showing.
    static std::vector<bool> damageStars() {
        std::vector<bool> out;
        for (const auto& star : panel()->stars)
            out.push_back(star->gameObject()->activeSelf());
        return out;
    }
    // Own flags again, which matters here: the dialog is inactive until the end, and its stars
    // must already be off when it opens.
    static std::vector<bool> resultStars() {
        std::vector<bool> out;
        for (const auto& star : dialog()->starPanel->stars)
            out.push_back(star->gameObject()->activeSelf());
        return out;
    }

  private:
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// ---- the damage display ----

TEST_F(BattleResultTest, DamageStarsAppearOnceEachWithTheirSoundAndNeverGoAway) {
    startBattle();
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(battle()->goEnemyDamagePanel.get(), panel()->gameObject());
    EXPECT_EQ(damageStars(), (std::vector<bool>{false, false, false}));

    // The cases run in order on one panel and build on each other. Sounds belong to newly shown
    // stars: none to two plays 2, two to three plays 1, and three to one plays 0.
    struct Case {
        int stars;
        std::vector<bool> shown;
        std::size_t sounds;  // star sounds of this report
    };
    const std::vector<Case> cases = {
        {2, {true, true, false}, 2},
        {3, {true, true, true}, 1},
        {1, {true, true, true}, 0},  // a lower count hides nothing
        {3, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.stars));
        // Cleared per case, because the sound counts below are those of one report and not a
        // running total.
        engine::AudioRecorder::current()->clear();
        report(c.stars, 0);
        runFor(1.0);  // past the sound's interval
        EXPECT_EQ(damageStars(), c.shown);
        EXPECT_EQ(played("eS_STAR"), c.sounds);
    }
}

TEST_F(BattleResultTest, MoreThanThreeStarsShowThree) {
    startBattle();
    // Seven is more than the three star objects there are, so the count has to be held to the
    // list's size.
    report(7, 0);
    runFor(0.1);
    EXPECT_EQ(damageStars(), (std::vector<bool>{true, true, true}));
}

TEST_F(BattleResultTest, ThePercentageCountsUpOnePerFrameToTheHighestReport) {
    startBattle();
    ASSERT_NE(panel(), nullptr);
    std::vector<std::string> shown;
    // Samples the text after each frame and keeps it only when it differs from the last one. A
    // jump of two would leave a gap in the list and a step back would add an entry, so one
    // comparison covers both.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            runFor(kResultFrame);
            const std::string text = panel()->txt_progress->text();
            if (shown.empty() || shown.back() != text)
                shown.push_back(text);
        }
    };
    report(0, 0);
    frames(10);
    // The first sample is recorded whatever it is, so a text that stays empty for ten frames
    // leaves a single empty string.
    EXPECT_TRUE(shown.empty() || shown == std::vector<std::string>{""}) << "0 changes nothing";
    EXPECT_EQ(panel()->i_progress, 0);

    shown.clear();
    report(1, 20);
    // Forty frames are more than the 20 steps to the first target, and the same number covers the
    // 15 steps from 20 to 35, so the count has settled before the next report comes.
    frames(40);
    report(1, 35);
    frames(40);
    report(1, 30);  // lower than shown: ignored
    frames(40);
    std::vector<std::string> expected;
    // One unbroken run from "1%" to "35%": the second report carries on from 20 and does not start
    // over.
    for (int p = 1; p <= 35; ++p)
        expected.push_back(std::to_string(p) + "%");
    // The display may still be empty in the first frame after the report; that sample is not a
    // step of the count and is dropped.
    if (!shown.empty() && shown.front().empty())
        shown.erase(shown.begin());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(panel()->i_targetProgress, 35);
}

TEST_F(BattleResultTest, ThePercentageGoesUpOneStepPerFrame) {
    startBattle();
    // Sets the target on the panel directly, without an event, so the steps below depend on the
    // panel's own update alone.
    panel()->AddProgress(20);
    runFor(kResultFrame);
    const int first = panel()->i_progress;
    // The value after the first frame is not fixed exactly; what counts is that every later frame
    // adds one. The five frames stay below the target of 20 as long as this value is 15 or less.
    EXPECT_GE(first, 1);
    for (int i = 1; i <= 5; ++i) {
        runFor(kResultFrame);
        EXPECT_EQ(panel()->i_progress, first + i);
    }
}

// ---- the result dialog ----

TEST_F(BattleResultTest, TheEndReportOpensTheVictoryWithItsStarsOneByOne) {
    startBattle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->gameObject()->activeSelf()) << "inactive until the end";
    // Raised as an event so that the scene opens the dialog itself, including its delay of a
    // second.
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventEndAttackReport, endReport(true, 3, 24)));
    runFor(0.5);
    EXPECT_FALSE(dialog()->gameObject()->activeSelf()) << "the scene shows it after a second";
    // Step to the opening frame.
    double opened = 0.0;
    // Stops at the frame the dialog opens, so star times can be measured from there. The limit of
    // 120 frames, two seconds, lets a dialog that never opens fail at the assertion below instead
    // of looping forever.
    for (int i = 0; i < 120 && !dialog()->gameObject()->activeSelf(); ++i)
        runFor(kResultFrame);
    ASSERT_TRUE(dialog()->gameObject()->activeSelf());
    EXPECT_TRUE(dialog()->GameWin);
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    EXPECT_EQ(played("eS_WINNER"), 1u);
    EXPECT_EQ(played("eS_LOST"), 0u);

    // When each star appears, seconds after the opening.
    std::vector<double> appeared;
    std::vector<bool> before = resultStars();
    EXPECT_EQ(before, (std::vector<bool>{false, false, false}));
    // 150 frames are 2.5 s, well past the third star, which is due at 1.5 s.
    for (int i = 0; i < 150; ++i) {
        runFor(kResultFrame);
        opened += kResultFrame;
        const std::vector<bool> now = resultStars();
        for (std::size_t s = 0; s < now.size(); ++s)
            if (now[s] && !before[s]) {
                // The number of stars seen so far is the index the next one must have: star 1 may
                // come only when one is already recorded.
                EXPECT_EQ(s, appeared.size()) << "in order";
                appeared.push_back(opened);
                EXPECT_TRUE(dialog()->starPanel->stars[s]->isPlaying());
            }
        before = now;
    }
    ASSERT_EQ(appeared.size(), 3u);
    // Due at 0.5, 1.0 and 1.5 s after the opening, give or take three frames (0.05 s), which also
    // rules out stars that come together.
    for (std::size_t s = 0; s < 3; ++s)
        EXPECT_NEAR(appeared[s], 0.5 * static_cast<double>(s + 1), 3 * kResultFrame)
            << "star " << s;
    EXPECT_GE(played("eS_STAR"), 3u) << "each star with its sound";
    EXPECT_EQ(dialog()->starCount, 0.0F) << "the star sounds are all played";
}

TEST_F(BattleResultTest, ADefeatWithoutLossesShowsTheDefeatPanelCupsAndNoStars) {
    startBattle();
    // The report is a temporary that is gone once this statement ends, so Show() must take what it
    // needs from it before it returns.
    UIDialogBattleResult::Show(false, *endReport(false, 0, -12));
    // Long enough for three stars at half a second each, so their absence is a result and not a
    // reading taken too early.
    runFor(3.0);
    ASSERT_TRUE(dialog()->gameObject()->activeSelf());
    EXPECT_FALSE(dialog()->GameWin);
    EXPECT_EQ(played("eS_LOST"), 1u);
    EXPECT_EQ(played("eS_STAR"), 0u);
    EXPECT_EQ(dialog()->Dialog->sprite->path, "KGUI/BattleLost/defeat_panel");
    EXPECT_EQ(dialog()->returnButton->GetComponent<engine::Image>()->sprite->path,
              "KGUI/BattleLost/ret_button");
    // Cups get an entry even when they are lost, with the minus sign kept. That entry counts as a
    // reward, so the text for no reward stays hidden.
    EXPECT_EQ(entries(dialog()->trRootReward),
              (std::vector<std::string>{"KGUI/ICONS/toplist_icon|-12"}));
    EXPECT_TRUE(entries(dialog()->trRootCasualties).empty());
    EXPECT_TRUE(dialog()->textNoCasualties->gameObject()->activeSelf());
    EXPECT_FALSE(dialog()->textNoReward->gameObject()->activeSelf());
    EXPECT_EQ(resultStars(), (std::vector<bool>{false, false, false}));
}

TEST_F(BattleResultTest, EntriesFadeInOneAfterAnotherAndSkipEmptyLoot) {
    startBattle();
    UIDialogBattleResult::Show(
        true, *endReport(true, 2, 30,
                         {Material(1, 1500), Material(2, 0), Material(3, 800), Material(4, 40)},
                         {lostUnit(3, 5), lostUnit(7, 1)}));
    // Holds the fades of both lists in one sequence, rewards first and then casualties, so the
    // delays run on from one list into the other.
    const auto& fades = dialog()->entryFades();
    ASSERT_EQ(fades.size(), 6u) << "cups, three resources (one of 0 left out), two units";
    // A tenth of a second apart from 1.5 s on. The sixth entry starts at 2.0 s and, with a fade of
    // 0.3 s, is done at 2.3 s.
    const std::vector<float> delays = {1.5F, 1.6F, 1.7F, 1.8F, 1.9F, 2.0F};
    for (std::size_t i = 0; i < fades.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(fades[i]);
        EXPECT_NEAR(fades[i]->delay, delays[i], 1e-4);
        EXPECT_FLOAT_EQ(fades[i]->duration, 0.3F);
        EXPECT_EQ(fades[i]->method, BETweenMethod::easeOutBack);
        EXPECT_EQ(fades[i]->type, BETweenType::alpha);
    }
    const auto rewards = entries(dialog()->trRootReward);
    ASSERT_EQ(rewards.size(), 4u);
    EXPECT_EQ(rewards[0], "KGUI/ICONS/toplist_icon|30");
    // Only the part from the bar on is compared for resources, so their icon paths are left open
    // here.
    EXPECT_EQ(rewards[1].substr(rewards[1].find('|')), "|1500");
    EXPECT_EQ(rewards[2].substr(rewards[2].find('|')), "|800");
    EXPECT_EQ(rewards[3].substr(rewards[3].find('|')), "|40");
    // Losses are shown as negative numbers, five lost units as "-5", and the unit's id picks the
    // portrait.
    EXPECT_EQ(entries(dialog()->trRootCasualties),
              (std::vector<std::string>{"KGUI/ArmyTraining/Portrait/3|-5",
                                        "KGUI/ArmyTraining/Portrait/7|-1"}));
    EXPECT_FALSE(dialog()->textNoCasualties->gameObject()->activeSelf());

    // Every entry starts transparent and is shown after its delay.
    engine::Transform* cups = dialog()->trRootReward->GetChild(0);
    engine::Transform* lastUnit = dialog()->trRootCasualties->GetChild(1);
    EXPECT_FLOAT_EQ(cups->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.0F);
    // At 1.4 s the first delay of 1.5 s has not run out; the 1.5 s further on make 2.9 s, past the
    // end of the last fade at 2.3 s.
    runFor(1.4);
    EXPECT_FLOAT_EQ(cups->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.0F);
    runFor(1.5);
    EXPECT_FLOAT_EQ(cups->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.0F);
    EXPECT_FLOAT_EQ(lastUnit->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.0F);
}

TEST_F(BattleResultTest, EntriesAreScaledToTheScreenWidth) {
    startBattle();
    // Changed before Show(), which creates the entries: 960 of 1920 gives the factor 0.5 expected
    // below.
    engine::Screen::setSize(960, 540);
    UIDialogBattleResult::Show(true, *endReport(true, 1, 5, {Material(1, 10)}, {lostUnit(2, 1)}));
    for (const auto& root : {dialog()->trRootReward, dialog()->trRootCasualties})
        for (int i = 0; i < root->childCount(); ++i)
            EXPECT_EQ(root->GetChild(i)->localScale(), glm::vec3(0.5F, 0.5F, 0.5F));
}

TEST_F(BattleResultTest, TheStarRevealStopsAtThreeStars) {
    startBattle();
    UIDialogBattleResult::Show(true, *endReport(true, 5, 30));
    // At half a second per star a fifth would come at 2.5 s, so the wait covers the moments when
    // stars four and five would be due.
    runFor(3.0);
    EXPECT_EQ(resultStars(), (std::vector<bool>{true, true, true}));
}

TEST_F(BattleResultTest, OkReturnsToTheTownOnceEvenWhenTappedTwice) {
    startBattle();
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventEndAttackReport, endReport(true, 1, 10)));
    // Past the second the scene waits before it opens the dialog.
    runFor(1.2);
    ASSERT_TRUE(dialog()->gameObject()->activeSelf());
    ASSERT_TRUE(UIDialogMessage::isModalShow);
    // Removes the opening's sounds, so the click count below is that of the two taps.
    engine::AudioRecorder::current()->clear();
    dialog()->returnButton->onClick.Invoke();
    dialog()->returnButton->onClick.Invoke();
    EXPECT_FALSE(UIDialogMessage::isModalShow);
    EXPECT_EQ(played("eS_BUTTON_1"), 2u) << "each tap clicks";
    EXPECT_EQ(server().count("quitAttackRequest"), 1u);
    EXPECT_TRUE(dialog()->gameObject()->activeSelf()) << "open until the scene changes";
    // Half a second into the leaving the battle scene still stands, so the button can be tapped a
    // third time; this tap must not send another quit either.
    runFor(0.5);
    dialog()->returnButton->onClick.Invoke();
    runFor(1.5);
    EXPECT_EQ(activeScene(), "Town");
    EXPECT_EQ(server().count("quitAttackRequest"), 1u) << "one quit per leaving";
}

}  // namespace
