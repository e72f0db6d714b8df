#pragma once
// Town-side message tests: messages built with only the town side's kinds registered.
#include "tests/net/messages_test_support.h"

namespace town_messages_test {

using messages_test::expectFields;
using messages_test::F;
using messages_test::Field;
using messages_test::show;

inline const KorvelinGameComm::ResponseMessageList& townList() {
    static const KorvelinGameComm::ResponseMessageList list = [] {
        KorvelinGameComm::ResponseMessageList town;
        KorvelinGameComm::registerTownMessages(town);
        return town;
    }();
    return list;
}

inline KorvelinGameComm::KMessagePtr decode(std::string_view text) {
    return messages_test::decodeWith(townList(), "town", text);
}

// The message built from text as class M; fails the test when it is another class.
template <class M>
std::shared_ptr<const M> decodeAs(std::string_view text) {
    auto message = std::dynamic_pointer_cast<const M>(decode(text));
    EXPECT_NE(message, nullptr) << "sample did not build the expected class: " << text;
    return message;
}

}  // namespace town_messages_test
