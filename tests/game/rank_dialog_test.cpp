// The ranking: opening asks for the ranked users; the answer lists the rows in the next frame
// with badges for places 1 to 3, place texts after, colours alternating from color2, the flag
// only for a real country code, the texts; a second answer replaces the rows; several
// subscriptions still list once; closing destroys the rows. The view button views the player
// (and refuses an id the view cannot carry); the tabs swap their colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/game/grid_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/quest/screens_seams.h"
#include "ui/rank/k_rank_card.h"
#include "ui/rank/k_switch_logic.h"
#include "ui/rank/rank_dialogs.h"
#include "ui/rank/ui_dialog_rank.h"

namespace {

using gametest::RaiseKCommEvent;
using UserData = KRankedUsers::UserData;

// Builds one user's JSON with values that follow from the id: id 1 gives level 11 and 299 cups.
// The rank is 1 for every user, so a row showing place 4 must have it from its position in the
// list. countryField is pasted in as it stands and needs its own leading comma; an empty string
// leaves the field out. The name is not escaped, so it must hold no quotes or backslashes.
std::string user(std::int64_t id, const std::string& name, const std::string& countryField) {
    return "{\"userID\":" + std::to_string(id) + ",\"rank\":1,\"nickName\":\"" + name +
           "\",\"level\":" + std::to_string(10 + id % 10) +
           ",\"cupCount\":" + std::to_string(300 - id) + countryField + "}";
}

// Each user goes through the real record parser, so the rows are tested on parsed data; the order
// of the strings becomes the order of the places.
std::shared_ptr<const KRankedUsers> ranking(const std::vector<std::string>& users) {
    std::vector<UserData> list;
    for (const std::string& u : users)
        list.push_back(gridtest::parse<UserData>(u));
    auto out = std::make_shared<KRankedUsers>();
    out->users = std::make_shared<const std::vector<UserData>>(std::move(list));
    return out;
}

// Builds only a canvas with the rank screens, without the town scene. SetUp runs a short time
// before taking the instance, and dialog is a plain pointer that does not own the screen.
class RankDialogTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        engine::GameObject* canvas =
            engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        CreateRankScreens(canvas->transform());
        runFor(0.02);
        dialog = UIDialogRank::instance.get();
        ASSERT_NE(dialog, nullptr);
    }
    UIDialogRank* dialog = nullptr;
};

TEST_F(RankDialogTest, OpeningAsksForTheWorldsBestFifty) {
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    UIDialogRank::Show();
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(UIDialogMessage::isModalShow);
    const auto sent = server().requests("getRankedUsersRequest");
    ASSERT_EQ(sent.size(), 1u);
    // The upper bound asked for is the fifty of the test's name.
    EXPECT_EQ(sent[0].integer("to"), 50);
}

TEST_F(RankDialogTest, FiveRowsShowBadgesThenPlacesInAlternatingColours) {
    UIDialogRank::Show();
    UIDialogRank::Show();  // subscribed at creation and at each opening
    // The five countries cover a lower-case code, the "0" placeholder, a missing field, text
    // shaped like a path, and an upper-case code.
    RaiseKCommEvent(
        KComm::KEventRankedUsers,
        ranking({user(1, "Ann", ",\"countryId\":\"de\""), user(2, "Bob", ",\"countryId\":\"0\""),
                 user(3, "Cid", ""), user(4, "Dee", ",\"countryId\":\"../x\""),
                 user(5, "Eve", ",\"countryId\":\"HU\"")}));
    EXPECT_TRUE(dialog->rows().empty()) << "not on the receive thread";
    runFor(0.02);
    const auto rows = dialog->rows();
    ASSERT_EQ(rows.size(), 5u);
    // The content must be tall enough for all the rows: five times a height of 100 plus the gap,
    // so a gap is counted after the last row too.
    EXPECT_FLOAT_EQ(dialog->rtContent->sizeDelta().y, 5 * (100.0f + UIDialogRank::kRowGap));

    const engine::SpritePtr badges[] = {rows[0]->spFirst, rows[0]->spSecond, rows[0]->spThird};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        KRankCard* row = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row->userID, i + 1);
        // i counts from 0, so indices 0 to 2 are places 1 to 3 and index 3 is the first to show
        // its number, "4".
        const bool badge = i < 3;
        EXPECT_EQ(row->img_place_badge->gameObject()->activeSelf(), badge);
        EXPECT_EQ(row->txt_place->gameObject()->activeSelf(), !badge);
        if (badge)
            EXPECT_EQ(row->img_place_badge->sprite, badges[i]);
        else
            EXPECT_EQ(row->txt_place->text(), std::to_string(i + 1));
        // Even indices take color2, so the first, third and fifth rows share one colour across
        // their three backgrounds.
        const engine::Color expected = i % 2 == 0 ? row->color2 : row->color1;
        EXPECT_EQ(row->img_place->color, expected);
        EXPECT_EQ(row->img_level->color, expected);
        EXPECT_EQ(row->img_data->color, expected);
        // The ids are i + 1, so user() gives level 10 + (i + 1) and 300 - (i + 1) cups; the last
        // row reads 15 and 295.
        EXPECT_EQ(row->txt_lvl->text(), std::to_string(11 + i) + " Level");
        EXPECT_EQ(row->txt_cup->text(), std::to_string(299 - i) + " Cups");
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->transform()->localScale().x, 1.0f);
    }
    // Without this the colour checks above would prove nothing: with two equal colours, rows that
    // did not alternate would pass as well.
    EXPECT_NE(rows[0]->color1, rows[0]->color2);
    ASSERT_TRUE(rows[0]->img_flag->sprite);
    EXPECT_EQ(rows[0]->img_flag->sprite->name, "de");
    EXPECT_FALSE(rows[1]->img_flag->sprite) << "\"0\" keeps the default flag";
    EXPECT_FALSE(rows[2]->img_flag->sprite) << "no country keeps the default flag";
    EXPECT_FALSE(rows[3]->img_flag->sprite) << "not a country code";
    ASSERT_TRUE(rows[4]->img_flag->sprite);
    EXPECT_EQ(rows[4]->img_flag->sprite->name, "HU");
}

TEST_F(RankDialogTest, ASecondAnswerReplacesTheRowsAndClosingDestroysThem) {
    UIDialogRank::Show();
    RaiseKCommEvent(KComm::KEventRankedUsers,
                    ranking({user(1, "Ann", ""), user(2, "Bob", ""), user(3, "Cid", "")}));
    runFor(0.02);
    // The new ids and the shorter list tell replacing from appending: appended rows would make
    // five, and rows left over would keep Ann first.
    RaiseKCommEvent(KComm::KEventRankedUsers, ranking({user(7, "Gus", ""), user(8, "Hal", "")}));
    runFor(0.02);
    const auto rows = dialog->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->txt_name->text(), "Gus");
    // Gus has id 7 but stands first in the new answer, so the badge goes by position and numbering
    // starts again.
    EXPECT_TRUE(rows[0]->img_place_badge->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(dialog->rtContent->sizeDelta().y, 2 * (100.0f + UIDialogRank::kRowGap));
    UIDialogRank::Hide();
    // Closing takes some time, so the rows are checked only after the clock has run on.
    runFor(0.4);
    EXPECT_TRUE(dialog->rows().empty());
}

TEST_F(RankDialogTest, TheViewButtonViewsThatPlayerAndClosesTheRanking) {
    // Counts the calls through the seam that changes to the other player's town, which lets the
    // test see the request without a town scene.
    uitest::HookRecorder<> view(ScreensTownSeams::changeToView);
    UIDialogRank::Show();
    // The second id is 1 << 40, or 1099511627776, far beyond a 32-bit integer; cutting it down to
    // 32 bits would give 0.
    RaiseKCommEvent(KComm::KEventRankedUsers,
                    ranking({user(42, "Ann", ""), user(std::int64_t{1} << 40, "Far", "")}));
    runFor(0.25);
    const auto rows = dialog->rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0]->btn_view->Press());
    EXPECT_EQ(KPlayerData::viewID.load(), 42);
    EXPECT_EQ(view.count(), 1u);
    // No frame has run since the press, so the closing has been asked for but need not be
    // finished.
    EXPECT_TRUE(dialog->closePending());

    // Put back to 0 so that the 42 from the first press cannot hide a write by the second. The
    // handler is then called directly, which keeps the check apart from whether a button still
    // takes presses while the ranking closes.
    KPlayerData::viewID = 0;
    rows[1]->ViewPressed();
    EXPECT_EQ(KPlayerData::viewID.load(), 0) << "an id the view cannot carry is not viewed";
    EXPECT_EQ(view.count(), 1u);
}

TEST_F(RankDialogTest, TheTabsSwapTheirColours) {
    KSwitchLogic* tabs = dialog->switchLogic.get();
    KSwitchButton* world = tabs->worldRanking.get();
    KSwitchButton* local = tabs->localRanking.get();
    ASSERT_TRUE(world->background);
    EXPECT_EQ(world->background->gameObject(), world->gameObject()) << "its own image";
    // Both buttons get the same pair of clearly different colours, so the checks below depend only
    // on which one is selected.
    world->enableColor = local->enableColor = engine::Color::blue();
    world->disableColor = local->disableColor = engine::Color::red();

    // The text takes the opposite colour to its background: the selected button is blue with red
    // text, the other red with blue text.
    tabs->buttonPressed(world);
    EXPECT_EQ(world->background->color, engine::Color::blue());
    EXPECT_EQ(world->text->color, engine::Color::red());
    EXPECT_EQ(local->background->color, engine::Color::red());
    EXPECT_EQ(local->text->color, engine::Color::blue());

    tabs->buttonPressed(local);
    EXPECT_EQ(world->background->color, engine::Color::red());
    EXPECT_EQ(local->background->color, engine::Color::blue());

    // This button is neither of the two tabs. Local was pressed last, so its blue background must
    // survive the stray press.
    auto* stray = engine::GameObject::Create("Stray")->AddComponent<KSwitchButton>();
    tabs->buttonPressed(stray);
    EXPECT_EQ(local->background->color, engine::Color::blue()) << "another button: no change";
}

}  // namespace
