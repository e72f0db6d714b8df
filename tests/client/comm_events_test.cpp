// The static events of KComm as the game uses them: raised by the dispatcher on the receive
// thread, subscribed and unsubscribed on the main thread, emptied by closing the connection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "tests/client/comm_support.h"

namespace {

using namespace commtest;

// A hand-off object as components keep them: it outlives nothing but itself and records what
// the receive thread handed over.
class NameHandoff {
  public:
    explicit NameHandoff(std::string tag, std::shared_ptr<std::vector<std::string>> journal,
                         std::shared_ptr<std::mutex> mutex)
        : tag_(std::move(tag)), journal_(std::move(journal)), mutex_(std::move(mutex)) {}
    void onName(const std::string& name, const std::string& /*error*/) {
        std::lock_guard lock(*mutex_);
        journal_->push_back(tag_ + ":" + name);
    }

  private:
    std::string tag_;
    std::shared_ptr<std::vector<std::string>> journal_;
    std::shared_ptr<std::mutex> mutex_;
};

class Events : public CommEndToEnd {
  protected:
    void SetUp() override {
        CommEndToEnd::SetUp();
        connect();
    }
    std::shared_ptr<NameHandoff> handoff(const std::string& tag) {
        return std::make_shared<NameHandoff>(tag, journal, journalMutex);
    }
    std::vector<std::string> takeJournal() {
        std::lock_guard lock(*journalMutex);
        return std::exchange(*journal, {});
    }
    void pushName(const std::string& name) {
        pushAndSettle(R"({"setNicknameResponse":{"result":0,"nickname":")" + name + R"("}})");
    }

    std::shared_ptr<std::vector<std::string>> journal =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> journalMutex = std::make_shared<std::mutex>();
};

using Nick = KComm::KSetNickname;

TEST_F(Events, HandlersRunInOrderTwiceWhenAddedTwiceAndUnsubscribeRemovesTheLastMatch) {
    auto a = handoff("a");
    auto b = handoff("b");
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(b));
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    pushName("one");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:one", "b:one", "a:one"}));

    // The last "a" goes, the first stays ahead of "b".
    EXPECT_TRUE(KComm::KEventSetNickName.unsubscribe(Nick::bind<&NameHandoff::onName>(a)));
    pushName("two");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:two", "b:two"}));

    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    EXPECT_TRUE(KComm::KEventSetNickName.unsubscribe(Nick::bind<&NameHandoff::onName>(b)));
    pushName("three");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:three", "a:three"}));

    // A handler that is not subscribed: nothing changes.
    EXPECT_FALSE(KComm::KEventSetNickName.unsubscribe(Nick::bind<&NameHandoff::onName>(b)));
    EXPECT_EQ(KComm::KEventSetNickName.subscriberCount(), 2U);
}

TEST_F(Events, ChangesMadeDuringARaiseTakeEffectAtTheNextRaise) {
    auto late = handoff("late");
    auto self = handoff("self");
    std::vector<std::string> seen;
    std::mutex seenMutex;
    // A handler that, on the receive thread, adds another handler and removes itself.
    const auto changer = Nick::make(
        kevent::HandlerKey{&seen, nullptr}, [&](const std::string& name, const std::string&) {
            {
                std::lock_guard lock(seenMutex);
                seen.push_back(name);
            }
            KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(late));
            KComm::KEventSetNickName.unsubscribe(kevent::HandlerKey{&seen, nullptr});
            KComm::KEventSetNickName.unsubscribe(Nick::bind<&NameHandoff::onName>(self));
        });
    KComm::KEventSetNickName.subscribe(changer);
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(self));
    pushName("first");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"self:first"}))
        << "the list read at the start of the raise runs to its end";
    pushName("second");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"late:second"}));
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
}

// Holds the receive thread inside its call until the test lets it go.
class SlowHandoff {
  public:
    std::promise<void> entered;
    std::shared_future<void> release;
    std::atomic<int>* calls = nullptr;
    std::atomic<bool>* destroyed = nullptr;
    int writes = 0;  // written by the receive thread only

    ~SlowHandoff() { destroyed->store(true); }
    void onName(const std::string&, const std::string&) {
        if (calls->fetch_add(1) == 0) {
            entered.set_value();
            release.wait();
        }
        ++writes;
    }
};

TEST_F(Events, ASubscriberDestroyedWhileARaiseRunsIsKeptForThatCallAndSkippedAfter) {
    std::atomic<int> calls{0};
    std::atomic<bool> destroyed{false};
    std::promise<void> releasePromise;
    auto slow = std::make_shared<SlowHandoff>();
    slow->release = releasePromise.get_future().share();
    slow->calls = &calls;
    slow->destroyed = &destroyed;
    auto entered = slow->entered.get_future();
    const auto handler = Nick::bind<&SlowHandoff::onName>(slow);
    KComm::KEventSetNickName.subscribe(handler);

    ASSERT_TRUE(server.sendJson(R"({"setNicknameResponse":{"result":0,"nickname":"x"}})"));
    ASSERT_EQ(entered.wait_for(kWait), std::future_status::ready);
    // The main thread lets go of its subscriber while the receive thread is inside it; the
    // unsubscribe does not wait for the running call.
    EXPECT_TRUE(KComm::KEventSetNickName.unsubscribe(handler));
    std::weak_ptr<SlowHandoff> watch = slow;
    slow.reset();
    EXPECT_FALSE(destroyed.load()) << "kept alive by the running call";
    releasePromise.set_value();
    ASSERT_TRUE(waitUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(watch.expired());

    // Later raises find it gone (and, being unsubscribed, do not call it).
    pushAndSettle(R"({"setNicknameResponse":{"result":0,"nickname":"y"}})");
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(Events, AKCommDroppedWhileMessagesArriveClosesItsConnectionSafely) {
    std::atomic<int> raised{0};
    const auto counter = KComm::KSetNickname::make(
        kevent::HandlerKey{&raised, nullptr},
        [&](const std::string&, const std::string&) { raised.fetch_add(1); });
    KComm::KEventSetNickName.subscribe(counter);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(server.sendJson(R"({"setNicknameResponse":{"result":0}})"));
    ASSERT_TRUE(waitUntil([&] { return raised.load() >= 1; }));
    // Dropped on the main thread while the receive thread may be inside the dispatcher: the
    // receive thread holds it only weakly, and the last holder closes the connection.
    comm.reset();
    EXPECT_TRUE(server.waitForDisconnect(kWait));
    EXPECT_LE(raised.load(), 50);
}

// A static event of another subsystem, which closing the connection leaves alone.
kevent::Event<int> otherStaticEvent;

TEST_F(Events, ClosingTheConnectionClearsEveryEventOfKCommAndNoOther) {
    auto token = std::make_shared<int>(0);
    int subscribed = 0;
#define SUBSCRIBE_ONE(event, delegate)                                                     \
    KComm::event.subscribe(                                                                \
        KComm::delegate::make(kevent::HandlerKey{token.get(), #event}, [](auto&&...) {})); \
    ++subscribed;
    KCOMM_EVENTS(SUBSCRIBE_ONE)
#undef SUBSCRIBE_ONE
    EXPECT_EQ(subscribed, 47);
    otherStaticEvent.subscribe(kevent::Event<int>::make({token.get(), nullptr}, [](int) {}));

    comm->closeConnection();
    EXPECT_FALSE(comm->hasServer());
    int left = 0;
#define COUNT_ONE(event, delegate) left += KComm::event.hasSubscribers() ? 1 : 0;
    KCOMM_EVENTS(COUNT_ONE)
#undef COUNT_ONE
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(otherStaticEvent.hasSubscribers());
    otherStaticEvent.clear();
    comm->closeConnection();  // a second close finds no server and is harmless
}

TEST_F(Events, AfterAReconnectNothingListensUntilTheSceneSubscribesAgainAndTheQuestCountStays) {
    auto a = handoff("a");
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    pushAndSettle(R"({"questCompletedNotify":{"mainQuestId":1,"sideQuestId":1}})");
    pushAndSettle(R"({"questCompletedNotify":{"mainQuestId":1,"sideQuestId":2}})");
    EXPECT_EQ(KPlayerData::i_questFinishedCount.load(), 2);

    comm->closeConnection();
    // The watchdog's reconnect: a new KComm resumes the session on a new connection.
    KCommSettings settings;
    settings.address = "127.0.0.1";
    settings.port = server.port();
    settings.options = fastOptions();
    comm = KComm::Create(settings);
    auto done = std::make_shared<Counter>();
    KComm::KEventReconnectDone.subscribe(KComm::KReconnectDone::bind<&Counter::hit>(done));
    ASSERT_TRUE(comm->initServer(true));
    ASSERT_TRUE(waitUntil([&] { return done->count.load() == 1; }));
    EXPECT_EQ(KPlayerData::i_questFinishedCount.load(), 2) << "the count lives with the player";

    pushName("unheard");
    EXPECT_TRUE(takeJournal().empty());
    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));  // AddAllEvents
    pushName("heard");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:heard"}));
}

}  // namespace
