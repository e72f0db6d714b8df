// The quest card: the walk over the side quests (which one is shown, the stars counted and when
// they appear, claim button, success panel, "Completed"), more than three side quests and a
// target of 0, the claim (stars at once, the gem icons, one claim request with the 64-bit
// ids), the claim's answer for this card only, and quest pools kept apart by 64-bit ids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/comm/kcomm.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "tests/game/quest_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/dialog/k_star_panel.h"
#include "ui/flying/k_flying_resource.h"
#include "ui/quest/k_quest_card.h"

namespace {

using gametest::RaiseKCommEvent;
using namespace questtest;

class QuestCardTest : public uitest::UiFixture {
  protected:
    // The base set-up runs first so that the canvas is built inside a ready rig; the short run
    // then gives its components a frame before a card is made.
    void SetUp() override {
        uitest::UiFixture::SetUp();
        canvas = makeQuestCanvas();
        runFor(0.02);
    }

    // Gives a fresh card under the quest canvas each time, still without a quest until
    // SetupQuestCard is called.
    KQuestCard* makeCard() {
        engine::GameObject* go = engine::Object::Instantiate(
            engine::Resources::LoadTemplate("Prefabs/UI/QuestCard"), canvas->transform());
        return go->GetComponent<KQuestCard>();
    }

    // Reads each star's own active flag, in panel order, whether or not its parents are shown.
    static std::vector<bool> stars(const KQuestCard& card) {
        std::vector<bool> out;
        for (const auto& star : card.starPanel->stars)
            out.push_back(star->activeSelf());
        return out;
    }

    engine::GameObject* canvas = nullptr;
};

TEST_F(QuestCardTest, TheWalkShowsTheFirstUnfinishedSideQuestOrTheLast) {
    struct Case {
        const char* name;
        std::vector<Side> sides;
        // An index into sides, not an id: in this table the side quest at index 2 has id 3.
        int shown;  // -1: none
        // Expected both right after the set-up and 0.45 s later; starsLater is what must show
        // after 0.55 s.
        std::vector<bool> starsAtOnce;
        std::vector<bool> starsLater;
        bool claim;
        bool success;
        std::string description;
    };
    // The walk stops at the first side quest not yet claimed, and each claimed one before it earns
    // a star: claimed, claimed, open stops at index 2 with two stars. If all are claimed it ends
    // on the last. Five claimed end at index 4, still with three stars, and keep their own
    // description without the success panel. Claim button and success panel are never both on.
    const std::vector<Case> cases = {
        {"two claimed, one open",
         {claimed(1), claimed(2), openSide(3)},
         2,
         {false, false, false},
         {true, true, false},
         false,
         true,
         "Open 3"},
        {"all three claimed",
         {claimed(1), claimed(2), claimed(3)},
         2,
         {false, false, false},
         {true, true, true},
         false,
         true,
         KQuestCard::kCompletedText},
        {"one claimed, one ready",
         {claimed(1), unclaimed(2), openSide(3)},
         1,
         {false, false, false},
         {true, false, false},
         true,
         false,
         "Ready 2"},
        {"first open",
         {openSide(1), openSide(2), openSide(3)},
         0,
         {false, false, false},
         {false, false, false},
         false,
         true,
         "Open 1"},
        {"no side quests", {}, -1, {false, false, false}, {false, false, false}, false, false, ""},
        {"five claimed",
         {claimed(1), claimed(2), claimed(3), claimed(4), claimed(5)},
         4,
         {false, false, false},
         {true, true, true},
         false,
         false,
         "Done 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KQuestCard* card = makeCard();
        card->SetupQuestCard(shared(mainQuest(11, "Gold rush", c.sides)));
        EXPECT_EQ(card->txtTitle->text(), "Gold rush");
        // Without a side quest only currentSide and the stars are checked; the row's remaining
        // columns are not read.
        if (c.shown < 0) {
            EXPECT_EQ(card->currentSide, nullptr);
        } else {
            ASSERT_NE(card->currentSide, nullptr);
            EXPECT_EQ(card->currentSide->SideQuestId,
                      c.sides[static_cast<std::size_t>(c.shown)].id);
            EXPECT_EQ(card->txtDescription->text(), c.description);
            EXPECT_EQ(card->goClaimButton->gameObject()->activeSelf(), c.claim);
            EXPECT_EQ(card->goSuccessPanel->activeSelf(), c.success);
        }
        EXPECT_EQ(stars(*card), c.starsAtOnce);
        // The two runs bracket the delay: 0.45 s is just before half a second and 0.45 + 0.1 =
        // 0.55 s just after it.
        runFor(0.45);
        EXPECT_EQ(stars(*card), c.starsAtOnce) << "not before half a second";
        runFor(0.1);
        EXPECT_EQ(stars(*card), c.starsLater);
        // The card is removed and a frame run, so that the next row starts without it.
        engine::Object::Destroy(card->gameObject());
        runFor(0.02);
    }
}

TEST_F(QuestCardTest, CompletedIsGreenAndAnotherSideQuestGetsTheCardsOwnColourBack) {
    KQuestCard* card = makeCard();
    // Read before the set-up, while the text still has the colour from the template.
    const engine::Color own = card->txtDescription->color;
    card->SetupQuestCard(shared(mainQuest(11, "Q", {claimed(1), claimed(2), claimed(3)})));
    EXPECT_EQ(card->txtDescription->color, KQuestCard::kCompletedColor);
    // The open side quests go to a second card from the same template, so this checks that the
    // green stays with the first card.
    KQuestCard* other = makeCard();
    other->SetupQuestCard(shared(mainQuest(12, "Q", {openSide(1), openSide(2), openSide(3)})));
    EXPECT_EQ(other->txtDescription->color, own);
}

TEST_F(QuestCardTest, ProgressFillsByTheTargetAndATargetOfZeroDoesNotDivide) {
    struct Case {
        const char* name;
        Side side;
        std::string progress;
        float fill;
    };
    // 3 of 12 fills 0.25, and 15 of 10 would be 1.5 but is held at 1 while the text keeps the real
    // numbers. With a target of 0 there is no fraction, so the fill follows the fifth value: 0
    // gives an empty bar, anything set gives a full one.
    const std::vector<Case> cases = {
        {"part done", {1, 3, 12, false, 0, 5, "x"}, "3/12", 0.25f},
        {"open, target 0", {1, 0, 0, false, 0, 5, "x"}, "0/0", 0.0f},
        {"done, target 0", {1, 0, 0, false, 1700000000, 5, "x"}, "0/0", 1.0f},
        {"over the target", {1, 15, 10, false, 1700000000, 5, "x"}, "15/10", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KQuestCard* card = makeCard();
        card->SetupQuestCard(shared(mainQuest(11, "Q", {c.side})));
        EXPECT_EQ(card->txtProgress->text(), c.progress);
        const float fill = card->imgProgressFill->fillAmount();
        // A float 0/0 would give NaN; checking for it separately makes that cause plain in the
        // failure.
        EXPECT_FALSE(std::isnan(fill));
        EXPECT_FLOAT_EQ(fill, c.fill);
        EXPECT_EQ(card->txtReward->text(), "5");
    }
}

TEST_F(QuestCardTest, ClaimingShowsTheStarsAtOnceFliesTheGemsAndSendsOneClaim) {
    // The value is 4294967373, whose low 32 bits are 77. Cut to 32 bits it would turn into 77,
    // which is why the pool lookup below also tries that id.
    const std::int64_t id = (std::int64_t{1} << 32) + 77;  // beyond 32 bits
    KQuestCard* card = makeCard();
    card->SetupQuestCard(shared(mainQuest(id, "Q", {claimed(4), unclaimed(9), openSide(3)})));
    ASSERT_TRUE(card->goClaimButton->gameObject()->activeSelf());
    EXPECT_EQ(stars(*card), (std::vector<bool>{false, false, false}));

    ASSERT_TRUE(card->goClaimButton->Press());
    // No time has passed since the set-up, so the delayed star of side quest 4 was not showing
    // yet. The press skips the wait and shows it together with the star for side quest 9.
    EXPECT_EQ(stars(*card), (std::vector<bool>{true, true, false}));
    const auto sent = server().requests("claimQuestRewardRequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].integer("mainQuestId"), id);
    // The request carries the side quest's id, 9, not its index in the list, 1.
    EXPECT_EQ(sent[0].integer("sideQuestId"), 9);

    const KCanvas::Pool* pool = KCanvas::instance->questPool(id);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(KCanvas::instance->questPool(77), nullptr) << "the id keeps its high bits";
    int flown = 0;
    // Entries may be empty, so each is tested before use. Only active icons count, and the test
    // asks for at least one rather than a fixed number.
    for (const auto& icon : *pool)
        flown += icon && icon->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_GT(flown, 0);
}

TEST_F(QuestCardTest, TheClaimsAnswerSetsUpOnlyItsOwnCardInTheNextFrame) {
    KQuestCard* mine = makeCard();
    KQuestCard* other = makeCard();
    mine->SetupQuestCard(shared(mainQuest(21, "Mine", {claimed(1), unclaimed(2), openSide(3)})));
    other->SetupQuestCard(shared(mainQuest(22, "Other", {openSide(1)})));

    // The event reaches both cards, and the main quest id, 21 against 22, decides which one takes
    // it. The handler may only keep the data for the next frame, so currentSide has not changed
    // right after the call.
    RaiseKCommEvent(KComm::KEventQuestUpdated,
                    shared(mainQuest(21, "Mine", {claimed(1), claimed(2), openSide(3)})));
    EXPECT_EQ(mine->currentSide->SideQuestId, 2) << "not on the receive thread";
    runFor(0.02);
    // With side quests 1 and 2 now claimed, the walk moves on to 3, which is open and so has no
    // claim button.
    EXPECT_EQ(mine->currentSide->SideQuestId, 3);
    EXPECT_FALSE(mine->goClaimButton->gameObject()->activeSelf());
    EXPECT_EQ(other->txtTitle->text(), "Other");
    EXPECT_EQ(other->currentSide->SideQuestId, 1);
}

TEST_F(QuestCardTest, QuestPoolsOfIdsThatDifferAbove32BitsStayApart) {
    KCanvas* flying = KCanvas::instance.get();
    // This is 12884901893, with the low 32 bits equal to 5. A key cut to 32 bits would make both
    // lookups below return the same pool.
    const std::int64_t high = (std::int64_t{3} << 32) + 5;
    flying->CreateFlyResourcesWithType(5, 5);
    // The first argument is the same in both calls, so the id alone has to keep the pools apart.
    flying->CreateFlyResourcesWithType(5, high);
    const KCanvas::Pool* low = flying->questPool(5);
    const KCanvas::Pool* big = flying->questPool(high);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(low, big);
}

}  // namespace
