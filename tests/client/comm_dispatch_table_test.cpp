// The typed dispatch table on a small library of its own: rows are found by the message's
// number, the watchdog column (fixed or by result) runs before the handler, numbers without a
// row and messages of another class do nothing, and a table that misses, doubles or adds a
// class is told apart from one that covers the library exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/comm/dispatch_table.h"
#include "engine/log.h"
#include "net/kmessage.h"
#include "net/messages/message_list.h"

namespace {

using kcomm_dispatch::Coverage;
using kcomm_dispatch::On;
using kcomm_dispatch::Online;
using kcomm_dispatch::Ptr;
using KorvelinGameComm::KMessage;
using KorvelinGameComm::KMessagePtr;
using KorvelinGameComm::MessageList;

struct Alpha : KMessage {
    static constexpr std::int32_t kType = 3;
    explicit Alpha(int v) : KMessage(kType), value(v) {}
    const int value;
};
struct Beta : KMessage {
    static constexpr std::int32_t kType = 5;
    explicit Beta(int result) : KMessage(kType), Result(result) {}
    const int Result;
};
struct Gamma : KMessage {
    static constexpr std::int32_t kType = 9;
    Gamma() : KMessage(kType) {}
};
// Not in the library.
struct Delta : KMessage {
    static constexpr std::int32_t kType = 7;
    Delta() : KMessage(kType) {}
};
// Carries Alpha's number but is another class.
struct NotAlpha : KMessage {
    NotAlpha() : KMessage(Alpha::kType) {}
};

using Library = MessageList<Alpha, Beta, Gamma>;

struct Context {
    std::vector<std::string> journal;
    void RemoveServerPanel() { journal.push_back("online"); }
};

void onAlpha(Context& c, const Ptr<Alpha>& m) {
    c.journal.push_back("alpha " + std::to_string(m->value));
}
void onBeta(Context& c, const Ptr<Beta>& m) {
    c.journal.push_back("beta " + std::to_string(m->Result));
}
void onGamma(Context& c, const Ptr<Gamma>&) {
    c.journal.push_back("gamma");
}
void onDelta(Context& c, const Ptr<Delta>&) {
    c.journal.push_back("delta");
}
bool betaSucceeded(const Beta& m) {
    return m.Result == 0;
}

using RowAlpha = On<Alpha, onAlpha, Online::Yes>;
using RowBeta = On<Beta, onBeta, betaSucceeded>;
using RowGamma = On<Gamma, onGamma, Online::No>;
using RowDelta = On<Delta, onDelta, Online::No>;

using Table = kcomm_dispatch::DispatchTable<Library, RowGamma, RowAlpha, RowBeta>;

// Exactly one row per class of the library, in any order, and no other row.
static_assert(Coverage<Library, RowAlpha, RowBeta, RowGamma>::exact);
static_assert(Coverage<Library, RowGamma, RowBeta, RowAlpha>::exact);
// A class without its row.
static_assert(!Coverage<Library, RowAlpha, RowBeta>::everyMessageHasOneRow);
static_assert(!Coverage<Library, RowAlpha, RowBeta>::exact);
// A class with two rows.
static_assert(!Coverage<Library, RowAlpha, RowBeta, RowGamma,
                        On<Alpha, onAlpha, Online::No>>::everyMessageHasOneRow);
// A row for a class the library does not deliver.
static_assert(Coverage<Library, RowAlpha, RowBeta, RowGamma, RowDelta>::everyMessageHasOneRow);
static_assert(!Coverage<Library, RowAlpha, RowBeta, RowGamma, RowDelta>::everyRowIsAMessage);
static_assert(!Coverage<Library, RowAlpha, RowBeta, RowGamma, RowDelta>::exact);
static_assert(Table::kRows == 3);

TEST(DispatchTable, RunsTheRowOfTheMessagesNumberWithTheWatchdogFirst) {
    struct Row {
        const char* name;
        KMessagePtr message;
        std::vector<std::string> journal;
    };
    const std::vector<Row> rows = {
        {"always online", std::make_shared<const Alpha>(7), {"online", "alpha 7"}},
        {"online by result: 0", std::make_shared<const Beta>(0), {"online", "beta 0"}},
        {"online by result: 2 keeps waiting", std::make_shared<const Beta>(2), {"beta 2"}},
        {"never online", std::make_shared<const Gamma>(), {"gamma"}},
        {"a number between rows", std::make_shared<const KMessage>(4), {}},
        {"a number past the last row", std::make_shared<const KMessage>(10), {}},
        {"a number far beyond", std::make_shared<const KMessage>(1 << 20), {}},
        {"a negative number", std::make_shared<const KMessage>(-1), {}},
        {"a class outside the library", std::make_shared<const Delta>(), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Context context;
        Table::dispatch(context, row.message);
        EXPECT_EQ(context.journal, row.journal);
    }
}

TEST(DispatchTable, AMessageOfAnotherClassUnderARowsNumberIsLoggedAndDropped) {
    engine::LogCapture log;
    Context context;
    // Neither the base class nor another class with the same number reaches the handler.
    Table::dispatch(context, std::make_shared<const KMessage>(Alpha::kType));
    Table::dispatch(context, std::make_shared<const NotAlpha>());
    EXPECT_TRUE(context.journal.empty());
    EXPECT_EQ(log.count("unexpected message class for type 3"), 2U);

    Table::dispatch(context, std::make_shared<const Alpha>(1));
    EXPECT_EQ(context.journal, (std::vector<std::string>{"online", "alpha 1"}));
}

struct Keeper {
    Ptr<Alpha> kept;
    void RemoveServerPanel() {}
};
void keep(Keeper& keeper, const Ptr<Alpha>& m) {
    keeper.kept = m;
}

TEST(DispatchTable, TheHandlerGetsTheDeliveredObjectItself) {
    using KeepTable =
        kcomm_dispatch::DispatchTable<MessageList<Alpha>, On<Alpha, keep, Online::No>>;
    Keeper keeper;
    const auto message = std::make_shared<const Alpha>(42);
    KeepTable::dispatch(keeper, message);
    // No copy: records taken from it may point into the message.
    EXPECT_EQ(keeper.kept.get(), message.get());
    EXPECT_EQ(keeper.kept.use_count(), 2);
}

}  // namespace
