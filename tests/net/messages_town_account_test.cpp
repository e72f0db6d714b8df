// Log-in, tutorial steps, gender, nickname and ranking answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "net/messages/town/login_response.h"
#include "net/messages/town/ranked_users_response.h"
#include "net/messages/town/tutorial_responses.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
namespace g = KorvelinGameComm::protocol::messages::generic;

// These tests check how log-in, tutorial, gender, nickname and ranking answers are built from JSON
// text. A sample goes through decodeAs, the test stops if no message of the expected class came
// back, and the fields are then compared with literals, mostly through F rows given to
// expectFields. Full samples pin the key names and message numbers, while sparse ones pin what a
// missing, null or oddly typed value turns into. The tests share no state, so their order doesn't
// matter.
TEST(TownAccountMessages, LoginGolden) {
    const auto m = decodeAs<g::login::KLoginResponse>(
        R"({"loginResponse":{"nickname":"Brannoc","email":"brannoc@example.org",)"
        R"("password":"x7-secret","attackEndTime":1767052800,"result":1,)"
        R"("errorMessage":"base under attack","tutorialInProgress":1}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 12),
        F("Nickname", m->Nickname, "Brannoc"),
        F("Email", m->Email, "brannoc@example.org"),
        F("Password", m->Password, "x7-secret"),
        F("AttackEndTime", m->AttackEndTime, 1767052800u),
        F("Result", m->Result, 1),
        F("ErrorMessage", m->ErrorMessage, "base under attack"),
        F("TutorialInProgress", m->TutorialInProgress, true),
    });
    // A received message renders no text of its own, so the password cannot leak through it.
    EXPECT_EQ(m->ToString(), "");
}

// Two defaults for a missing text are kept apart here: nickname, email and password become a null
// optional, while errorMessage becomes an empty string. The table can tell them apart because show
// writes null for the one and a pair of quotes for the other.
TEST(TownAccountMessages, LoginAbsentKeys) {
    // Under attack but no end time given; no texts at all.
    const auto m = decodeAs<g::login::KLoginResponse>(R"({"loginResponse":{"result":1}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("Nickname", m->Nickname, std::nullopt),
        F("Email", m->Email, std::nullopt),
        F("Password", m->Password, std::nullopt),
        F("AttackEndTime", m->AttackEndTime, 0u),
        F("Result", m->Result, 1),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("TutorialInProgress", m->TutorialInProgress, false),
    });
}

// A number sent in quotes still reads as that number, so "12" gives 12. An explicit null for
// nickname ends up the same as leaving the key out.
TEST(TownAccountMessages, LoginResultWrittenAsText) {
    const auto m = decodeAs<g::login::KLoginResponse>(
        R"({"loginResponse":{"result":"12","tutorialInProgress":true,"nickname":null}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Result, 12);
    EXPECT_FALSE(m->TutorialInProgress);  // a JSON true literal is no boolean of this format
    EXPECT_EQ(m->Nickname, std::nullopt);
}

TEST(TownAccountMessages, TutorialObjectGolden) {
    // The three flags are sent as 0, 1 and 2 and must read as false, true and true. The 2 matters:
    // a reader that compared the number with 1 would turn showNameSelector off.
    const auto m = decodeAs<g::tutorial::KGetTutorialObjectResponse>(
        R"({"getTutorialObjectResponse":{"result":0,"errorMessage":"","currentState":4,)"
        R"("professor":2,"arrowPlace":3,"helpText":"Tap the gold mine to collect.",)"
        R"("buttonName":"Collect","canShowCharacterSelector":0,"showAttackOnUserMap":1,)"
        R"("showNameSelector":2}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 41),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("CurrentState", m->CurrentState, 4),
        F("Professor", m->Professor, 2),
        F("ArrowPlace", m->ArrowPlace, 3),
        F("HelpText", m->HelpText, "Tap the gold mine to collect."),
        F("ButtonName", m->ButtonName, "Collect"),
        F("CanShowCharacterSelector", m->CanShowCharacterSelector, false),
        F("ShowAttackOnUserMap", m->ShowAttackOnUserMap, true),
        F("ShowNameSelector", m->ShowNameSelector, true),
    });
}

TEST(TownAccountMessages, GenderAndNicknameGolden) {
    const auto gender = decodeAs<g::tutorial::KSetGenderResponse>(
        R"({"setGenderResponse":{"result":0,"errorMessage":"","gender":1}})");
    ASSERT_NE(gender, nullptr);
    expectFields({
        F("MESSAGETYPE", gender->MESSAGETYPE, 46),
        F("Result", gender->Result, 0),
        F("ErrorMessage", gender->ErrorMessage, ""),
        F("Gender", gender->Gender, 1),
    });

    // A refusal with a non-zero result still carries its other fields, so both the error text and
    // the nickname must be readable next to result 3.
    const auto refused = decodeAs<g::tutorial::KSetNicknameResponse>(
        R"({"setNicknameResponse":{"result":3,"errorMessage":"That name is taken",)"
        R"("nickname":"Brannoc"}})");
    ASSERT_NE(refused, nullptr);
    expectFields({
        F("MESSAGETYPE", refused->MESSAGETYPE, 48),
        F("Result", refused->Result, 3),
        F("ErrorMessage", refused->ErrorMessage, "That name is taken"),
        F("Nickname", refused->Nickname, "Brannoc"),
    });

    // An empty object is still a non-null root key, so it selects the class and yields a message
    // whose fields hold their defaults.
    const auto bare = decodeAs<g::tutorial::KSetNicknameResponse>(R"({"setNicknameResponse":{}})");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ErrorMessage, "");
    EXPECT_EQ(bare->Nickname, std::nullopt);
}

TEST(TownAccountMessages, RankingGolden) {
    // The first id is 2^53 + 1, which a double would round to 9007199254740992, so it shows
    // whether ids pass through floating point. The second id is sent as text and must read as the
    // number 42.
    const auto m = decodeAs<g::getusermap::KGetRankedUsersResponse>(
        R"({"getRankedUsersResponse":{"result":0,"errorMessage":"","from":0,"to":50,"users":[)"
        R"({"userID":9007199254740993,"rank":1,"nickName":"Ysolde","level":31,"cupCount":2410,)"
        R"("countryId":"DE"},)"
        R"({"userID":"42","rank":2,"nickName":"Brannoc","level":28,"cupCount":2302,)"
        R"("countryId":"FR"},)"
        R"({"userId":7,"rank":3,"countryID":"IT"}]}})");
    ASSERT_NE(m, nullptr);
    expectFields({
        F("MESSAGETYPE", m->MESSAGETYPE, 43),
        F("Result", m->Result, 0),
        F("ErrorMessage", m->ErrorMessage, ""),
        F("From", m->From, 0),
        F("To", m->To, 50),
    });
    // The loop below indexes three users, so a shorter list has to end the test here.
    ASSERT_EQ(m->Users.size(), 3u);

    struct Row {
        std::int64_t userId;
        std::int32_t rank;
        std::optional<std::string> nickName;
        std::int32_t level;
        std::int32_t cupCount;
        std::optional<std::string> countryId;
    };
    // The third row spells "userID" and "countryId" the wrong way: both read as absent.
    const Row rows[] = {
        {9007199254740993LL, 1, "Ysolde", 31, 2410, "DE"},
        {42, 2, "Brannoc", 28, 2302, "FR"},
        {0, 3, std::nullopt, 0, 0, std::nullopt},
    };
    // Checked at compile time. Without extra parentheses, decltype gives the member's declared
    // type, so the const must be on the field itself and doesn't come from m pointing to a const
    // message.
    static_assert(std::is_same_v<decltype(m->Users[0].UserID), const std::int64_t>);
    for (std::size_t i = 0; i < 3; ++i) {
        // Field names repeat for the three users, so the index is added to failure messages to
        // show which row broke.
        SCOPED_TRACE(i);
        const auto& user = m->Users[i];
        EXPECT_EQ(user.UserID, rows[i].userId);  // exact beyond 2^53
        expectFields({
            F("Rank", user.Rank, rows[i].rank),
            F("NickName", user.NickName, rows[i].nickName),
            F("Level", user.Level, rows[i].level),
            F("CupCount", user.CupCount, rows[i].cupCount),
            F("CountryID", user.CountryID, rows[i].countryId),
        });
    }
}

}  // namespace
