#pragma once
// Battle-side message tests: messages built with only the battle side's kinds registered.
#include "tests/net/messages_test_support.h"

namespace battle_messages_test {

using messages_test::expectFields;
using messages_test::F;
using messages_test::Field;
using messages_test::show;

// A field the sample leaves out or sends as null.
inline const std::optional<std::string> kNull;

inline KorvelinGameComm::KMessagePtr decodeBattle(std::string_view text) {
    static const KorvelinGameComm::ResponseMessageList list = [] {
        KorvelinGameComm::ResponseMessageList battle;
        KorvelinGameComm::registerBattleMessages(battle);
        return battle;
    }();
    return messages_test::decodeWith(list, "battle", text);
}

// The message built from text as class M; fails the test when it is another class.
template <class M>
std::shared_ptr<const M> decodeBattleAs(std::string_view text) {
    auto message = std::dynamic_pointer_cast<const M>(decodeBattle(text));
    EXPECT_NE(message, nullptr) << "sample did not build the expected class: " << text;
    return message;
}

}  // namespace battle_messages_test
