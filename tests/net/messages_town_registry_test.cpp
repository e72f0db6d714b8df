// Registration of the town side: every town message number has a factory that builds its own
// class, and every town sample of the fuzz corpus builds the message its root key names.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "net/messages/response_message_types.h"
#include "net/messages/response_registry.h"
#include "tests/net/messages_town_support.h"

namespace {

using namespace town_messages_test;
using KorvelinGameComm::KResponseMessageTypes;
using T = KResponseMessageTypes::eMessageTypes;

// Checks that town message numbers, root keys and the classes built for them agree. This set is
// the reference for the number, full-registry and corpus tests. A new town message needs an entry
// here, a higher expected count and a corpus sample whose file name starts with "town_".
const std::set<T> kTownTypes = {
    T::loginResponse,
    T::getKorvelinDatabaseResponse,
    T::getUserMapResponse,
    T::getKorvelinBuildingByIDResponse,
    T::getShopResponse,
    T::getBuildingInfoByIdResponse,
    T::startConstructionResponse,
    T::abortConstructionResponse,
    T::speedUpConstructionResponse,
    T::constructionFinishedNotify,
    T::userDataChangedNotify,
    T::getSUGemCountResponse,
    T::productsHarvestResponse,
    T::reachedProductsMilestoneNotify,
    T::changePositionResponse,
    T::getTutorialObjectResponse,
    T::getRankedUsersResponse,
    T::setGenderResponse,
    T::getListOfQuestsResponse,
    T::setNicknameResponse,
    T::questCompletedNotify,
    T::claimQuestRewardResponse,
};

TEST(TownMessageRegistry, EveryTownNumberBuildsItsMessageAndNothingElse) {
    // A std::set drops duplicates, so an entry listed twice in place of another would lower the
    // count and fail here.
    EXPECT_EQ(kTownTypes.size(), 22u);
    for (const auto type : KResponseMessageTypes::MessageTypesArray()) {
        const auto value = static_cast<std::int32_t>(type);
        const std::string key(KResponseMessageTypes::Name(type));
        SCOPED_TRACE(key);
        const bool town = kTownTypes.count(type) != 0;
        // Checked for every known type: a town number must be registered and any other number must
        // not be. Only town numbers go on to be decoded.
        ASSERT_EQ(townList().count(value), town ? 1u : 0u);
        if (!town) {
            continue;
        }
        // An empty object under the root key: every field takes its absent value.
        const auto message = decode("{\"" + key + "\":{}}");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->MESSAGETYPE, value);
        EXPECT_EQ(message->MessageJSONString, "");
    }
}

// An array, a number and a string stand in for the object in turn. Only a non-null message is
// required.
TEST(TownMessageRegistry, RootKeyHoldingNoObjectStillBuilds) {
    // A value that is no object reads like an object without keys.
    for (const char* text : {R"({"getShopResponse":[]})", R"({"loginResponse":7})",
                             R"({"getUserMapResponse":"text"})"}) {
        SCOPED_TRACE(text);
        const auto message = decode(text);
        ASSERT_NE(message, nullptr);
    }
}

TEST(TownMessageRegistry, FullRegistryHoldsTheTownSide) {
    const auto list = KorvelinGameComm::BuildResponseMessageList();
    for (const auto type : kTownTypes) {
        // Not fatal, so a single run names every town type that the full list lacks.
        EXPECT_EQ(list.count(static_cast<std::int32_t>(type)), 1u)
            << KResponseMessageTypes::Name(type);
    }
}

TEST(TownMessageRegistry, CorpusSamplesBuildTheirMessages) {
    // Going up three times from this source file drops the file name, "net" and "tests", which
    // leaves the project root. The source tree must therefore be reachable when the test runs.
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" /
        "corpus" / "message_readers";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    // Collects distinct numbers, so two samples of one message count once.
    std::set<std::int32_t> seen;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind("town_", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(name);
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        const auto message = decode(text);
        ASSERT_NE(message, nullptr);
        // The root key of the sample names the number the message carries.
        const auto key = text.substr(2, text.find('"', 2) - 2);
        // The key is cut out from offset 2 up to the next quote, so a sample must begin with {"
        // and no space. For {"loginResponse": the quote is at 15, giving 13 characters.
        const auto type = KResponseMessageTypes::FromName(key);
        ASSERT_TRUE(type.has_value()) << key;
        EXPECT_EQ(message->MESSAGETYPE, static_cast<std::int32_t>(*type));
        seen.insert(message->MESSAGETYPE);
    }
    EXPECT_EQ(seen.size(), kTownTypes.size()) << "one sample per town message";
}

}  // namespace
