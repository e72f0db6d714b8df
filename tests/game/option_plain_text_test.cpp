// Server texts and nicknames are shown as written: a nickname or server text with rich-text
// tags shows its tags in the rank row, the options' name field, the nickname errors, the quest
// card and the town's nickname label, where a markup text would drop them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/town/town_hud.h"
#include "client/comm/kcomm.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/quest_support.h"
#include "tests/game/support/kcomm_event_door.h"
#include "tests/game/ui_test_rig.h"
#include "ui/option/option_dialogs.h"
#include "ui/option/ui_dialog_name_pick.h"
#include "ui/option/ui_option.h"
#include "ui/quest/k_quest_card.h"
#include "ui/rank/k_rank_card.h"
#include "ui/rank/rank_dialogs.h"
#include "ui/rank/ui_dialog_rank.h"

namespace {

using gametest::RaiseKCommEvent;

// Puts one string with colour and bold tags through the screens that show names or server texts,
// then compares what each text component holds with what it displays. Nicknames and errors travel
// their usual way, by the stored nickname and KComm events; the quest card and the town label are
// filled directly. The result is collected in one table, so a new place that shows such text needs
// one more row.
const std::string kTagged = "<color=#ff0000>Red</color><b>Baron</b>";

// The rank, option and quest parts share one canvas, so a single test can have them open together.
class PlainTextTest : public uitest::UiFixture {
  protected:
    void SetUp() override {
        uitest::UiFixture::SetUp();
        canvas = questtest::makeQuestCanvas();
        CreateRankScreens(canvas->transform());
        CreateOptionScreens(canvas->transform());
        runFor(0.02);
    }
    engine::GameObject* canvas = nullptr;
};

// The order matters: the nickname is set before the dialogs open, because the options field takes
// its text on opening, and the events are raised once their dialogs are shown.
TEST_F(PlainTextTest, ANicknameWithTagsIsShownWithItsTags) {
    // Guards the test itself: if stripping left the string as it is, a component that reads markup
    // would pass the comparisons below as well.
    ASSERT_NE(engine::StripRichText(kTagged), kTagged) << "the engine would read these tags";
    KPlayerData::s_NickName.set(kTagged);

    UIDialogRank::Show();
    // The list is built as a changeable object and then raised as a pointer to const, the type the
    // event carries; the cast in the call makes the types match.
    auto users = std::make_shared<KRankedUsers>();
    users->users = std::make_shared<const std::vector<KRankedUsers::UserData>>(
        std::vector<KRankedUsers::UserData>{gridtest::parse<KRankedUsers::UserData>(
            R"({"userID":9,"nickName":"<color=#ff0000>Red</color><b>Baron</b>"})")});
    RaiseKCommEvent(KComm::KEventRankedUsers, std::shared_ptr<const KRankedUsers>(users));
    UIOption::Show();
    UIDialogNamePick::Show();
    runFor(0.02);
    // One refusal reaches both open dialogs, so it fills the options' error and the picker's
    // message together. Both show it on the next frame.
    RaiseKCommEvent(KComm::KEventSetNickName, std::string(""), kTagged);
    runFor(0.02);

    engine::GameObject* card = engine::Object::Instantiate(
        engine::Resources::LoadTemplate("Prefabs/UI/QuestCard"), canvas->transform());
    KQuestCard* quest = card->GetComponent<KQuestCard>();
    // The title and the task's description get different tagged strings, so the table can tell the
    // two components apart.
    quest->SetupQuestCard(questtest::shared(questtest::mainQuest(
        1, "<b>Baron</b>", {{1, 0, 5, false, 0, 5, "<color=#ff0000>Red</color><b>Baron</b>"}})));
    engine::Text* townLabel = canvas->transform()
                                  ->Find("PanelOverlay/LabelExp/NamePanel/Nickname")
                                  ->gameObject()
                                  ->GetComponent<engine::Text>();
    // Set by hand, so this row tests how the label treats tags, not how the town fills it.
    townLabel->setText(KPlayerData::s_NickName.get());

    struct Case {
        const char* name;
        engine::Text* text;
        std::string shown;
    };
    // The rank row is read with at(0), so a list that never arrived fails here with an exception
    // and not by reading past the end.
    const std::vector<Case> cases = {
        {"rank row", UIDialogRank::instance->rows().at(0)->txt_name.get(), kTagged},
        {"options name field", UIOption::instance->if_Name->textComponent.get(), kTagged},
        {"options error", UIOption::instance->txt_nameChangeError.get(), kTagged},
        {"picker error", UIDialogNamePick::instance->Message.get(), kTagged},
        {"quest title", quest->txtTitle.get(), "<b>Baron</b>"},
        {"quest description", quest->txtDescription.get(), kTagged},
        {"town label", townLabel, kTagged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.text, nullptr);
        EXPECT_EQ(c.text->text(), c.shown);
        // text() alone proves little, as it gives back what was set. plainText() is what differs:
        // a component reading markup would give "RedBaron" for kTagged.
        EXPECT_EQ(c.text->plainText(), c.shown) << "shown with its tags";
    }
}

}  // namespace
