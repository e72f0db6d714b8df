// The town from the base's arrival to play and out again: the fill bar and the clouds, the
// opening camera move, the tutorial start, the flags the server's answers set (each taken once,
// on the main thread), the find-opponent boxes, the not-enough-gems box, the HUD buttons, the
// tutorial dispatch, the re-subscription after a reconnect and leaving for the battle.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "base/town/town_seams.h"
#include "client/comm/kcomm.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/player/kshop_data.h"
#include "client/scene/loading_logic.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/script_input_driver.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/platform/platform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "net/messages/json_reader.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/kcomm_event_door.h"
#include "ui/command/ui_command.h"
#include "ui/dialog/k_message_btn.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

using gametest::RaiseKCommEvent;

// A user-map answer's user with n one-tile buildings side by side in the middle of the grid.
std::shared_ptr<const User> userWithBuildings(int n, int cups = 0) {
    // Builds the answer as data only. Each building is parsed from the same sort of JSON object a
    // server answer holds, so the fields go through the real reader, not through hand assignment.
    auto user = std::make_shared<User>();
    user->VictoryCups = cups;
    auto list = std::make_shared<std::vector<User::Building>>();
    for (int i = 0; i < n; ++i) {
        // Rows of 20 tiles: x runs from -10 to 9 and z starts at -9 and rises by one for each full
        // row. Building 0 stands at (-10, -9), 19 at (9, -9), 20 at (-10, -8) and 399 at (9, 10),
        // so no two of up to 400 one-tile buildings share a tile.
        const int x = 10 + i % 20 - 20, z = 10 + i / 20 + 1 - 20;
        KorvelinGameComm::JsonDocument doc;
        const std::string json = R"({"id":8,"uniqueID":"b-)" + std::to_string(i) +
                                 R"(","lvl":1,"tilePosX":)" + std::to_string(x) +
                                 R"(,"tilePosZ":)" + std::to_string(z) + R"(,"tileSize":1})";
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(doc.parse(json));
        list->emplace_back(doc.root());
    }
    user->buildings = list;
    return user;
}

// Installs a function into a hook for the scope of a test.
template <class H>
struct Installed {
    // Held by reference, so the hook must outlive this object. Functions that capture a test's
    // locals by reference need those locals declared before the Installed object: destruction runs
    // in reverse, and the hook is then cleared while they still exist.
    H& hook;
    template <class F>
    Installed(H& h, F&& f) : hook(h) {
        hook.install(std::forward<F>(f));
    }
    // Empties the hook and does not put back an earlier function, so two of these must not be
    // nested on one hook.
    ~Installed() { hook.clear(); }
};
// Lets a test write Installed seam(hook, function) with H taken from the hook's own type.
template <class H, class F>
Installed(H&, F&&) -> Installed<H>;

// Shared steps for the town tests. A test calls arrive or play first; the accessors below
// dereference the town's instance and are valid only while the Town scene is loaded.
class TownFlowTest : public gametest::GameFixture {
  protected:
    SceneTown& town() { return *SceneTown::instance; }
    LoadingLogic& curtain() { return *town().loadingLogic; }
    float fill() { return curtain().img_loadingFill->fillAmount(); }

    // Loads the town and hands it a base of n buildings; the base is put on the grid.
    void arrive(int n, int cups = 0) {
        // The town itself must ask for the user map within the first 1.1 s, and only then is the
        // answer raised. The count must be exactly one, so a test that arrives more than once has
        // to clear the recorder in between. A failed ASSERT here leaves this helper only, not the
        // calling test.
        loadScene("Town");
        runFor(1.1);
        ASSERT_EQ(server().count("getUserMapRequest"), 1u);
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWithBuildings(n, cups)));
    }
    // ... and runs until the town plays (at most one building per fixed step).
    void play(int n = 2, int cups = 0) {
        arrive(n, cups);
        // The time grows with the base and leaves slack for ten more buildings: 2 buildings get 12
        // / 40 = 0.3 s, and 400 would get 10.25 s against a load of about 8 s.
        runFor((n + 10) / 40.0);
        ASSERT_TRUE(town().b_canUpdateGame);
    }

    // Null until a box exists, which is why boxShown tests the pointer before asking whether its
    // object is active.
    UIDialogMessage* box() { return UIDialogMessage::instance.get(); }
    bool boxShown() { return box() && box()->gameObject()->activeSelf(); }
    // The text on the face of the action button that shows.
    std::string boxButton() {
        // The button has separate faces for a gem price, a gold price and plain text. The first
        // active one in that order gives the text, and the plain text is the fallback. The box
        // must exist, so callers assert boxShown first.
        KMessageBtn* faces = box()->b_btn->GetComponent<KMessageBtn>();
        auto faceText = [](engine::GameObject* face, const char* name) {
            return face->transform()
                ->Find(name)
                ->gameObject()
                ->GetComponent<engine::Text>()
                ->text();
        };
        if (faces->go_WithGem && faces->go_WithGem->activeSelf())
            return faceText(faces->go_WithGem.get(), "GemText");
        if (faces->go_WithGold && faces->go_WithGold->activeSelf())
            return faceText(faces->go_WithGold.get(), "GoldText");
        return faces->btn_text->text();
    }
    void closeBox() {
        // The second of running lets the close finish. Cases that loop depend on it, because a box
        // left open would satisfy the next case's check.
        box()->Close();
        runFor(1.0);
        ASSERT_FALSE(boxShown());
    }
};

// ---- the load ----

class TownFillTest : public TownFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(TownFillTest, TheBarFillsOneBuildingAtATimeThenTheCloudsOpenOnce) {
    const int n = GetParam();
    arrive(n);
    ASSERT_TRUE(town().loadingLogic);
    EXPECT_TRUE(curtain().isActive()) << "the curtain covers the town while it loads";
    std::vector<float> fills;
    // The starting fill is the baseline, so only changes are collected and a repeated value is
    // never counted as a building.
    float last = fill();
    engine::LogCapture log(engine::LogLevel::Info);
    // The frame budget is (n + 10) * 2 at 60 frames a second: 820 frames, about 13.7 s, for 400
    // buildings, and 20 frames for an empty base. A load that never ends therefore fails the
    // assertion below instead of hanging.
    for (int frame = 0; frame < (n + 10) * 2 && !town().b_canUpdateGame; ++frame) {
        // A frame of about 0.017 s is shorter than the 0.02 s or so each building takes, so no
        // fill value can be passed over between two looks.
        runFor(1.0 / 60.0);
        if (fill() != last)
            fills.push_back(last = fill());
    }
    ASSERT_TRUE(town().b_canUpdateGame) << "the load ends";
    if (n == 0) {
        // One change straight to full: with a total of zero there is no fraction to show, and the
        // bar must still end at 1.
        EXPECT_EQ(fills, std::vector<float>{1.0f}) << "an empty base completes at once";
    } else {
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(n));
        // Each step is the number added over the total: a base of 5 gives 0.2, 0.4, 0.6, 0.8 and
        // 1.0. With the size check above, this also shows that no step was skipped or doubled.
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(fills[i], static_cast<float>(i + 1) / static_cast<float>(n));
    }
    EXPECT_EQ(log.count("Town: clouds opening"), 1u);
    EXPECT_TRUE(KPlayerData::fu_buildings.get()->empty()) << "the user-map list is cleared";
    // Time for the clouds to finish opening. The completion count is read after it, so a second
    // completion during the opening would be seen too.
    runFor(2.5);
    EXPECT_FALSE(curtain().gameObject()->activeSelf()) << "the clouds have gone";
    EXPECT_EQ(town().completions(), 1);
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), static_cast<std::size_t>(n));
    // A model that loads in play sets the load flag: the next step clears it, adds nothing.
    SceneTown::b_canLoadNextUserBuilding = true;
    runFor(0.1);
    EXPECT_FALSE(SceneTown::b_canLoadNextUserBuilding);
    EXPECT_EQ(town().completions(), 1);
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), static_cast<std::size_t>(n));
}

// No building, one, a few, and a full square of 20 by 20.
INSTANTIATE_TEST_SUITE_P(Bases, TownFillTest, ::testing::Values(0, 1, 5, 400),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ, so the number goes into the name, as in 400_buildings.
                             return std::to_string(info.param) + "_buildings";
                         });

TEST_F(TownFlowTest, TheArrivalSetsTheLabelsAndTheCameraMovesInOnceTheCloudsHaveGone) {
    KPlayerData::setNick("Mira");
    arrive(1, 42);
    // A few steps, enough for the arrival to be applied to the labels but far too short for the
    // clouds to open.
    runFor(0.05);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    auto textAt = [canvas](const char* path) {
        return canvas->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(textAt("PanelOverlay/LabelExp/NamePanel/Nickname"), "Mira");
    EXPECT_EQ(textAt("PanelOverlay/CupPanel/Text"), "42");
    EXPECT_EQ(town().cup, "42");
    BECameraRTS* rig = BECameraRTS::instance.get();
    ASSERT_TRUE(rig);
    EXPECT_FLOAT_EQ(rig->zoomCurrent, 70.0f) << "the base arrives at zoom 70";
    // The flag is looked at about 0.55 s after the arrival and again at about 2.75 s. It stays set
    // while the move is pending and is cleared when the move starts, so the two looks place the
    // start between those times.
    runFor(0.5);
    EXPECT_TRUE(town().b_canMoveCamera) << "no move while the clouds are there";
    runFor(2.2);
    EXPECT_FALSE(town().b_canMoveCamera) << "the move began once the curtain went";
    runFor(1.2);
    // The camera sits behind its rig by the zoom distance, so zoom 35 is a local z of -35. Both
    // are checked because the move has to keep them in step.
    EXPECT_NEAR(rig->trCamera->localPosition().z, -35.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig->zoomCurrent, 35.0f) << "the rig's zoom follows the move";
}

TEST_F(TownFlowTest, AUserRecordDuringTheLoadOrInPlayAddsNothing) {
    arrive(5);
    // Stops partway through the five buildings. The assertion on b_isInLoad proves it, since a
    // finished load would make the next event test the wrong situation.
    runFor(0.06);
    ASSERT_TRUE(KPlayerData::b_isInLoad);
    // A user-data notification carries no buildings.
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventUserDataArrived, userWithBuildings(0)));
    runFor(1.0);
    EXPECT_EQ(town().completions(), 1);
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), 5u) << "the load went on";
    // This time the record does carry buildings, three of them, and the town is already playing.
    // The grid must stay at five, neither replaced nor added to.
    RaiseKCommEvent(KComm::KEventUserDataArrived, userWithBuildings(3));
    runFor(1.0);
    EXPECT_EQ(town().completions(), 1);
    // Three user-data events were raised in this test, but only the first, which started the load,
    // is counted.
    EXPECT_EQ(town().userDataCount(), 1);
    EXPECT_EQ(BEGround::instance()->GetBuildingList().size(), 5u);
}

struct TownStartCase {
    const char* name;
    bool tutorial;
    bool buttonsOn;
    bool panelShown;
    // The request that must be absent when play begins and recorded once about a second later. The
    // unit count is asked for in both cases; the tutorial case adds its own request.
    const char* requestAfterOneSecond;
};

TEST_F(TownFlowTest, TheTutorialOrPlayBeginsWhenTheBaseIsComplete) {
    const TownStartCase cases[] = {
        {"play", false, true, false, "getUnitCountInShipsRequest"},
        {"tutorial", true, false, true, "getTutorialObjectRequest"},
    };
    for (const TownStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the town loads, because the end of the load decides between the tutorial and
        // free play.
        KPlayerData::b_needTutorial = c.tutorial;
        std::vector<bool> shadows;
        // Records each call with its argument, so the comparison below checks both that there was
        // a single call and that it passed false.
        Installed seam(TownSeams::optionRemoveShadows, [&](bool b) { shadows.push_back(b); });
        play(1);
        EXPECT_EQ(town().btn_attack->interactable(), c.buttonsOn);
        EXPECT_EQ(town().btn_option->interactable(), c.buttonsOn);
        EXPECT_EQ(town().go_TutorialPanel->activeSelf(), c.panelShown);
        // With one building, play has run 11 / 40 = 0.275 s since the arrival, so a request sent
        // at once on completion would already show here.
        EXPECT_EQ(server().count(c.requestAfterOneSecond), 0u);
        runFor(1.1);
        EXPECT_EQ(server().count("getUnitCountInShipsRequest"), 1u);
        EXPECT_EQ(server().count(c.requestAfterOneSecond), 1u);
        EXPECT_EQ(shadows, std::vector<bool>{false});
        if (c.tutorial) {
            EXPECT_FALSE(server().requests("getTutorialObjectRequest")[0].integer("saveState"));
        }
        // Leaving the town gives the next case a fresh load, and clearing the recorder lets arrive
        // find exactly one map request again.
        loadScene("Intro");
        server().clear();
    }
}

// ---- the watchdog ----

TEST_F(TownFlowTest, TheTownLeavesTheWatchdogsSendStateToTheServerClient) {
    play(1);
    KServerPanel* panel = KServerPanel::instance.get();
    ASSERT_TRUE(panel);
    // Any request would do here: the recorder reports it to the watchdog as sent, which puts the
    // panel into its sending state.
    KCommManager::instance.load()->getShopCategoies();
    EXPECT_EQ(panel->connectionState(), KServerPanel::eCS_DATASEND) << "set at send time";
    // The answer arrives before the town's next step: the state must stay online.
    RaiseKCommEvent(KComm::KEventRemoveServerLoading, false);
    // Several town steps run after the answer. A town that wrote the send state itself would put
    // the panel back to sending, and the check below would fail.
    runFor(0.2);
    EXPECT_EQ(panel->connectionState(), KServerPanel::eCS_ONLINE);
    EXPECT_FALSE(panel->overlayShown());
}

// ---- flags from the receive thread ----

TEST_F(TownFlowTest, EachFlagIsAppliedOnceOnTheMainThread) {
    play(1);
    const std::thread::id mainThread = std::this_thread::get_id();
    // Each call is kept with the thread it ran on, so the test can tell a call made inside the
    // event from one made by a later step of the town.
    std::vector<std::pair<TownShopKind, std::thread::id>> shops;
    std::vector<std::pair<int, std::thread::id>> steps;
    Installed shop(TownSeams::shopShow, [&](TownShopKind kind) {
        shops.emplace_back(kind, std::this_thread::get_id());
    });
    Installed tutorial(TownSeams::tutorialSetupStep, [&](const TutorialObject& step) {
        steps.emplace_back(step.currentState, std::this_thread::get_id());
    });
    auto categories = std::make_shared<const std::vector<kcomm_types::ShopCategory>>();
    auto step = std::make_shared<TutorialObject>();
    step->currentState = 3;
    // Stands in for the receive thread. It raises three different events in a row, so one flag
    // overwriting another would lose a call.
    std::thread receive([&] {
        RaiseKCommEvent(KComm::KEventShopCategoriesArrived, categories);
        RaiseKCommEvent(KComm::KEventTutorialObject, std::shared_ptr<const TutorialObject>(step));
        RaiseKCommEvent(KComm::KEventServerError, std::string("boom"));
    });
    // Joining first makes it valid to read the vectors from here, and no frame has run yet, so a
    // call found now could only have come from the event itself.
    receive.join();
    EXPECT_TRUE(shops.empty()) << "nothing happens on the receive thread";
    EXPECT_TRUE(steps.empty());
    // The data is stored at once and only the reaction waits for the main thread. The shared
    // pointers are compared, so it must be the very object that was raised.
    EXPECT_EQ(KShopData::fs_categories.get(), categories) << "the categories are stored";
    // Long enough for many steps, so a flag that was not cleared on use would give more than one
    // call. It also passes the 0.3 s that delayed boxes take, which gives the check for no box its
    // meaning.
    runFor(0.5);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0].first, TownShopKind::Normal);
    EXPECT_EQ(shops[0].second, mainThread);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].first, 3);
    EXPECT_EQ(steps[0].second, mainThread);
    EXPECT_EQ(KPlayerData::i_currentTutorialState, 3);
    EXPECT_EQ(town().handoff->serverError.get(), "boom");
    EXPECT_FALSE(boxShown()) << "a server error shows nothing";
}

TEST_F(TownFlowTest, FlagsWaitUntilTheBaseIsComplete) {
    std::vector<TownShopKind> shops;
    Installed shop(TownSeams::shopShow, [&](TownShopKind kind) { shops.push_back(kind); });
    arrive(20);
    RaiseKCommEvent(KComm::KEventShopCategoriesArrived,
                    std::make_shared<const std::vector<kcomm_types::ShopCategory>>());
    // About a quarter of the 20 buildings are down by now, so the event has met several steps of a
    // town that is still loading.
    runFor(0.1);
    ASSERT_FALSE(town().b_canUpdateGame);
    EXPECT_TRUE(shops.empty());
    runFor(1.0);
    ASSERT_TRUE(town().b_canUpdateGame);
    // The flag raised during the load was kept and used once the town began to play, neither
    // dropped nor repeated.
    EXPECT_EQ(shops.size(), 1u);
}

TEST_F(TownFlowTest, ASpeedUpRefusedForLackOfGemsShowsTheBoxAfterThreeTenths) {
    play(1);
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventOpenTheShop));
    // The two waits bracket the delay: nothing at 0.25 s, the box at 0.35 s.
    runFor(0.25);
    EXPECT_FALSE(boxShown());
    runFor(0.1);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(box()->Message->text(), "There is not enough Diamonds");
    EXPECT_EQ(box()->Title->text(), "Whoops!");
    EXPECT_EQ(boxButton(), "Ok");
    EXPECT_EQ(box()->ebb_currentBehaviour, UIDialogMessage::eBB_CLOSE);
    closeBox();
    // Well beyond the delay again, so a flag left set would have brought the box back.
    runFor(1.0);
    EXPECT_FALSE(boxShown()) << "shown once";
}

// ---- find opponent ----

struct OpponentCase {
    const char* name;
    // Code carried by the find-opponent event: 0 leaves for the battle, 3, 4 and 5 each have a
    // box, and the other values tried, 2 and -1, must do nothing.
    int result;
    bool leaves;
    const char* message;  // nullptr: no box
    const char* title;
    const char* button;
    UIDialogMessage::eButtonBehaviour behaviour;
};

TEST_F(TownFlowTest, TheFindOpponentAnswerLeavesShowsABoxOrDoesNothing) {
    const OpponentCase cases[] = {
        {"found", 0, true, nullptr, "", "", UIDialogMessage::eBB_NONE},
        {"gold short", 3, false, "Do you want to attack with Diamonds?", "Not enough gold!", "25",
         UIDialogMessage::eBB_ATTACK_WITHGEM},
        {"gems short", 4, false, "There is not enough Diamonds", "Whoops!", "Ok",
         UIDialogMessage::eBB_CLOSE},
        {"ships empty", 5, false, "All ships are empty!", "Whoops!", "Ok",
         UIDialogMessage::eBB_CLOSE},
        {"other", 2, false, nullptr, "", "", UIDialogMessage::eBB_NONE},
        {"negative", -1, false, nullptr, "", "", UIDialogMessage::eBB_NONE},
    };
    int battles = 0;
    // The builder counts its runs, so the test sees whether the battle scene was really built and
    // not only asked for.
    engine::SceneManager::Register("Battle", [&battles] {
        ++battles;
        engine::GameObject::Create("Canvas");
    });
    for (const OpponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        battles = 0;
        play(1);
        KOpponent opponent;
        // The gem price that must appear on the button when gold is short; the table expects "25"
        // there.
        opponent.i_Gem = 25;
        opponent.l_resources = {{1, 300}};
        // Set before the event is raised, since the box for short gold takes its price from the
        // current opponent.
        KPlayerData::currentOpponent.emplace(opponent);
        engine::LogCapture log(engine::LogLevel::Info);
        ASSERT_TRUE(RaiseKCommEvent(KComm::KEventFindOpponent, c.result));
        runFor(0.25);
        EXPECT_FALSE(boxShown()) << "no box before 0.3 s";
        // Leaving is logged within 0.25 s although the scene follows about a second later, so the
        // decision to leave does not wait for the box delay.
        EXPECT_EQ(log.count("Town: leaving for Battle"), c.leaves ? 1u : 0u);
        runFor(0.1);
        if (c.message) {
            ASSERT_TRUE(boxShown());
            if (c.result == 3)
                EXPECT_EQ(box()->ErrorMsg->text(), c.message) << "beside the price rows";
            else
                EXPECT_EQ(box()->Message->text(), c.message);
            EXPECT_EQ(box()->Title->text(), c.title);
            EXPECT_EQ(boxButton(), c.button);
            EXPECT_EQ(box()->ebb_currentBehaviour, c.behaviour);
            if (c.result == 3) {
                // The attack-with-gems button acts through its sender, so the box has to name the
                // town's object.
                EXPECT_EQ(box()->go_Sender.get(), town().gameObject());
            }
            closeBox();
        } else {
            EXPECT_FALSE(boxShown());
        }
        // More than the one second between leaving and the new scene, so the cases that stay are
        // also given time to go wrong.
        runFor(1.5);
        EXPECT_EQ(battles, c.leaves ? 1 : 0);
        EXPECT_EQ(activeScene(), c.leaves ? "Battle" : "Town");
        loadScene("Intro");
        server().clear();
    }
}

// ---- leaving ----

TEST_F(TownFlowTest, LeavingClosesTheCloudsHidesTheBoxAndLoadsTheSceneASecondLater) {
    std::vector<std::string> built;
    engine::SceneManager::Register("Battle", [&] { built.push_back("Battle"); });
    engine::SceneManager::Register("ViewUser", [&] { built.push_back("ViewUser"); });
    for (const char* target : {"Battle", "ViewUser"}) {
        SCOPED_TRACE(target);
        built.clear();
        play(1);
        // The clouds must be gone first; otherwise finding them active after the request would
        // prove nothing.
        runFor(3.0);
        ASSERT_FALSE(curtain().gameObject()->activeSelf());
        // An open box that leaving has to hide.
        UIDialogMessage::Show("x", "Ok", std::string("t"), UIDialogMessage::eBB_CLOSE);
        runFor(0.1);
        ASSERT_TRUE(boxShown());
        if (std::string(target) == "Battle")
            town().changeScene();
        else
            town().changeToView();
        // In the ViewUser pass this asks for a different scene from the first call. The first
        // target must win, so the list below holds ViewUser alone.
        town().changeScene();  // a second request changes nothing
        EXPECT_TRUE(curtain().gameObject()->activeSelf());
        EXPECT_TRUE(curtain().isActive()) << "the clouds close";
        // Brackets the delay: nothing is built at 0.9 s, and the scene stands by 1.9 s.
        runFor(0.9);
        EXPECT_TRUE(built.empty());
        EXPECT_FALSE(boxShown());
        runFor(1.0);
        EXPECT_EQ(built, std::vector<std::string>{target});
        EXPECT_EQ(activeScene(), target);
        loadScene("Intro");
        server().clear();
    }
}

// ---- buttons ----

TEST_F(TownFlowTest, TheHudButtonsOpenTheirScreens) {
    play(1);
    std::vector<std::string> opened;
    // The bottom shop button and the shop answer share this hook and differ only in the kind
    // passed, so the kind is recorded by name.
    Installed house(TownSeams::shopShow, [&](TownShopKind kind) {
        opened.push_back(kind == TownShopKind::House ? "house" : "shop");
    });
    Installed option(TownSeams::optionShow, [&] { opened.push_back("option"); });
    Installed quest(TownSeams::questShow, [&] { opened.push_back("quest"); });
    Installed rank(TownSeams::rankShow, [&] { opened.push_back("rank"); });
    // Press reports whether the button took the press; it returns false for one that is not
    // interactable, as checked at the end.
    EXPECT_TRUE(town().btn_shopBottom->Press());
    EXPECT_TRUE(town().btn_option->Press());
    EXPECT_TRUE(town().btn_star->Press());
    EXPECT_TRUE(town().btn_cup->Press());
    EXPECT_EQ(opened, (std::vector<std::string>{"house", "option", "quest", "rank"}));

    KPlayerResources resources;
    // The cost that must reach the face of the attack button in the box, where "1200" is expected.
    resources.i_attackCost = 1200;
    KPlayerData::resources.set(resources);
    EXPECT_TRUE(town().btn_attack->Press());
    // This box answers a press directly and is up within 0.1 s, without the 0.3 s wait of the
    // boxes raised by server answers.
    runFor(0.1);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(box()->Message->text(), "Do you want to attack?");
    EXPECT_EQ(box()->Title->text(), "Opponent");
    EXPECT_EQ(boxButton(), "1200");
    EXPECT_EQ(box()->ebb_currentBehaviour, UIDialogMessage::eBB_ATTACK);
    closeBox();

    town().setInteractableAllButton(false);
    for (auto* b : {&town().btn_attack, &town().btn_star, &town().btn_shop, &town().btn_shopBottom,
                    &town().btn_cup, &town().btn_option})
        EXPECT_FALSE((*b)->interactable());
    EXPECT_FALSE(town().btn_option->Press());
    // Still the four from above: the refused press called nothing.
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(TownFlowTest, TheShopButtonDropsAnUnsentBuildingThenAsksForTheShop) {
    // Two buildings, because the first case removes one and the other two cases need one left to
    // select.
    play(2);
    BEGround* ground = BEGround::instance();
    struct Case {
        const char* name;
        int level;
        bool inUpgrade;
        bool deleted;
    };
    for (const Case& c :
         {Case{"placed, never sent", 0, false, true}, Case{"new, being built", 0, true, false},
          Case{"a built one", 1, false, false}}) {
        SCOPED_TRACE(c.name);
        server().clear();
        const std::size_t before = ground->GetBuildingList().size();
        // A copy of the entry, so it can still be used as the selection after the list changes.
        BEGround::sBuilding entry = ground->GetBuildingList().back();
        entry.building->Level = c.level;
        entry.building->InUpgrade = c.inUpgrade;
        // The shop button looks at the selected building. Only level 0 without a running upgrade
        // counts as never sent; a level of 1 or an upgrade under way keeps it.
        BEGround::buildingSelected = entry;
        town().OnButtonShop();
        runFor(0.1);
        EXPECT_EQ(ground->GetBuildingList().size(), c.deleted ? before - 1 : before);
        EXPECT_EQ(server().count("getShopRequest"), 1u);
        // Makes the kept building an ordinary finished one again. After a removal the entry's
        // building may be gone, so it is not touched.
        if (!c.deleted) {
            entry.building->Level = 1;
            entry.building->InUpgrade = false;
        }
    }
}

// ---- tutorial dispatch ----

TEST_F(TownFlowTest, ATutorialStepGoesToTheScreenItsRowNames) {
    play(1);
    std::vector<std::string> calls;
    // Supplies rows for four states only. State 6 gets category 2 and the others -1; for 30, 4, 5
    // and 8 found is left alone, so those steps go on without a row.
    Installed row(TownSeams::tutorialRow, [](int state, TownTutorialRow& r, bool& found) {
        for (int s : {6, 16, 7, 25})
            if (s == state) {
                r = {state, state == 6 ? 2 : -1, 1};
                found = true;
            }
    });
    Installed category(TownSeams::shopShowCategory,
                       [&](const TutorialObject& s, const TownTutorialRow& r) {
                           calls.push_back("category " + std::to_string(s.currentState) + "/" +
                                           std::to_string(r.category));
                       });
    Installed ship(TownSeams::shipShowItem, [&](const TutorialObject& s, const TownTutorialRow&) {
        calls.push_back("ship " + std::to_string(s.currentState));
    });
    Installed setup(TownSeams::tutorialSetupStep, [&](const TutorialObject& s) {
        // The button to press is added to the text only when the town has resolved one, so a plain
        // "setup 5" also proves that no button was found for the step.
        calls.push_back("setup " + std::to_string(s.currentState) +
                        (s.t_needToPress ? " pressing " + s.t_needToPress->gameObject()->name()
                                         : std::string()));
    });
    Installed background(TownSeams::tutorialRemoveBackground,
                         [&] { calls.push_back("background"); });
    Installed raid(TownSeams::startTutorialRaid, [&] { calls.push_back("raid"); });

    struct Case {
        const char* name;
        int state;
        bool attackOnMap;
        const char* button;
        // Order matters: the raid case must remove the background, then set up the step, then
        // start the raid.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a shop tab", 6, false, "", {"category 6/2"}},
        {"a ship card", 16, false, "", {"ship 16"}},
        {"the raid", 30, true, "ButtonShop", {"background", "setup 30", "raid"}},
        {"a HUD button", 4, false, "ButtonShop", {"setup 4 pressing ButtonShop"}},
        {"a blank button name", 5, false, " ", {"setup 5"}},
        {"an unknown object", 8, false, "NoSuchButton", {"setup 8"}},
        {"a battle row", 25, false, "", {"setup 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A case that names a HUD button leaves the others disabled, so each case starts with all
        // of them on.
        town().setInteractableAllButton(true);
        auto step = std::make_shared<TutorialObject>();
        step->currentState = c.state;
        step->b_showAttackOnMap = c.attackOnMap;
        step->nameOfButton = c.button;
        RaiseKCommEvent(KComm::KEventTutorialObject, std::shared_ptr<const TutorialObject>(step));
        runFor(0.1);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(KPlayerData::i_currentTutorialState, c.state);
        // Only this case locks the other buttons. The raid case names the same button but neither
        // presses it nor turns the attack button off.
        const bool pressing = std::string(c.name) == "a HUD button";
        EXPECT_EQ(town().btn_attack->interactable(), !pressing);
        // Holds in each case, since the shop button is the very one the HUD case asks the player
        // to press.
        EXPECT_TRUE(town().btn_shop->interactable());
    }
    // A command-bar row: the bar's arrow routine shows the step 0.2 s later.
    calls.clear();
    auto step = std::make_shared<TutorialObject>();
    step->currentState = 7;
    RaiseKCommEvent(KComm::KEventTutorialObject, std::shared_ptr<const TutorialObject>(step));
    runFor(0.1);
    EXPECT_TRUE(calls.empty()) << "not through the town's own setup";
    EXPECT_EQ(KPlayerData::i_currentTutorialState, 7);
}

// ---- events ----

TEST_F(TownFlowTest, AddAllEventsSubscribesTheTownAndTheOthersOnceAfterAReconnect) {
    play(1);
    KComm::ClearAllEvents();
    int screens = 0;
    Installed seam(TownSeams::screensAddAllEvents, [&] { ++screens; });
    town().AddAllEvents();
    // Called twice on purpose: the town's own subscriptions must not double, while the hook for
    // the other screens runs on each call, hence two.
    town().AddAllEvents();
    for (std::size_t count :
         {KComm::KEventUserDataArrived.subscriberCount(),
          KComm::KEventShopCategoriesArrived.subscriberCount(),
          KComm::KEventServerError.subscriberCount(), KComm::KEventFindOpponent.subscriberCount(),
          KComm::KEventTutorialObject.subscriberCount(), KComm::KEventOpenTheShop.subscriberCount(),
          KComm::KEventSendMakePanelAvailable.subscriberCount()})
        EXPECT_EQ(count, 1u);
    // A lower bound, because the number of subscribers here depends on the buildings and not on
    // the town alone.
    EXPECT_GE(KComm::KEventConstructionFinished.subscriberCount(), 1u)
        << "the buildings subscribed again";
    EXPECT_EQ(screens, 2);
    // Counting subscribers does not show that they work, so one event is followed through to its
    // box, past the 0.3 s delay.
    ASSERT_TRUE(RaiseKCommEvent(KComm::KEventOpenTheShop));
    runFor(0.4);
    EXPECT_TRUE(boxShown());
}

// ---- focus and debug keys ----

TEST_F(TownFlowTest, FocusChangesAreLoggedAndReachTheWatchdog) {
    play(1);
    engine::LogCapture log(engine::LogLevel::Info);
    // Called directly in place of a real window change, so the log and the watchdog state can be
    // read at once, without running a frame.
    town().OnApplicationFocus(false);
    EXPECT_TRUE(log.contains("1: APPLICATION FOCUS: False"));
    EXPECT_EQ(KServerPanel::instance->connectionState(), KServerPanel::eCS_OFFFOCUS);
    town().OnApplicationFocus(true);
    EXPECT_TRUE(log.contains("1: APPLICATION FOCUS: True"));
    EXPECT_EQ(KServerPanel::instance->connectionState(), KServerPanel::eCS_FOCUS);
}

TEST_F(TownFlowTest, TheDebugKeysWorkOnlyWhileTheTownPlays) {
    engine::AttachInput(engine());
    auto script = std::make_shared<engine::ScriptInputDriver>();
    engine::Input::setDriver(script);
    arrive(400);
    // Key times are absolute on the unscaled clock, so the base time is taken after the arrival,
    // just before the script is written.
    const double now = engine::Time::unscaledTimeAsDouble();
    // During the load (400 buildings take about 8 s): nothing. Then h, s, and h again.
    script->key(engine::KeyCode::H, now + 0.1)
        .key(engine::KeyCode::S, now + 0.2)
        .key(engine::KeyCode::H, now + 10.1)
        .key(engine::KeyCode::S, now + 10.3)
        .key(engine::KeyCode::H, now + 10.7);
    auto& app = engine::platform::Platform::current().application();
    // The application may hold earlier screenshots, so the counts below are relative to this one.
    const std::size_t shots = app.screenshots().size();
    // The first h and s fall at 0.1 and 0.2 s, both inside this stretch and inside the load.
    runFor(0.5);
    ASSERT_FALSE(town().b_canUpdateGame);
    EXPECT_TRUE(town().goCanvas->activeSelf());
    EXPECT_EQ(app.screenshots().size(), shots);
    runFor(9.5);
    ASSERT_TRUE(town().b_canUpdateGame);
    // Runs from 10.0 to 10.5 s, which covers the h at 10.1 and the s at 10.3 but stops before the
    // h at 10.7. The HUD is therefore seen hidden here and shown again after the next 0.3 s.
    runFor(0.5);
    EXPECT_FALSE(town().goCanvas->activeSelf()) << "h hides the HUD";
    ASSERT_EQ(app.screenshots().size(), shots + 1);
    EXPECT_EQ(app.screenshots().back(), "screenshot_4.png");
    runFor(0.3);
    EXPECT_TRUE(town().goCanvas->activeSelf()) << "and shows it again";
    // The driver is global to the input system, so the script is taken out before the next test
    // runs.
    engine::Input::setDriver(nullptr);
}

}  // namespace
