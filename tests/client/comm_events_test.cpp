// The static events of KComm as the game uses them: raised by the dispatcher on the receive
// thread, subscribed on the main thread (each subscription ended by its connection), emptied
// by closing the connection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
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

// Raising belongs to KComm: the game subscribes to an event but can neither raise nor clear it
// (tests go through KCommTestDoor).
template <class Event>
concept CanRaise = requires(const Event& event) {
    event.raise(std::string(), std::string());
};
template <class Event>
concept CanClear = requires(Event& event) {
    event.clear();
};
template <class Event>
concept CanSubscribe = requires(Event& event) {
    event.subscribe(typename Event::Handler());
};
static_assert(CanSubscribe<Nick> && !CanRaise<Nick> && !CanClear<Nick>);
static_assert(CanRaise<engine::Signal<const std::string&, const std::string&>>,
              "the same check sees a raise it may call");

TEST_F(Events, HandlersRunInOrderTwiceWhenAddedTwiceAndAConnectionEndsOnlyItsOwn) {
    auto a = handoff("a");
    auto b = handoff("b");
    engine::Connection firstA =
        KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    engine::Connection onlyB =
        KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(b));
    engine::Connection secondA =
        KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    pushName("one");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:one", "b:one", "a:one"}));

    // The first "a" goes; the same handler subscribed later stays, behind "b".
    firstA.disconnect();
    pushName("two");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"b:two", "a:two"}));

    {
        const engine::Connection scoped = std::move(onlyB);  // ends with the scope
    }
    pushName("three");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:three"}));

    // Ended connections do nothing a second time.
    firstA.disconnect();
    onlyB.disconnect();
    EXPECT_EQ(KComm::KEventSetNickName.subscriberCount(), 1U);
    EXPECT_TRUE(secondA.connected());
}

TEST_F(Events, ChangesMadeDuringARaiseTakeEffectAtTheNextRaise) {
    auto late = handoff("late");
    auto self = handoff("self");
    std::vector<std::string> seen;
    // Guards the connections, which the receive thread's handler changes.
    std::mutex mutex;
    engine::Connection changer;
    engine::Connection selfConnection;
    engine::Connection lateConnection;
    {
        std::lock_guard lock(mutex);
        // A handler that, on the receive thread, adds another handler and removes itself and
        // the handler after it.
        changer =
            KComm::KEventSetNickName.subscribe([&](const std::string& name, const std::string&) {
                std::lock_guard inner(mutex);
                seen.push_back(name);
                lateConnection =
                    KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(late));
                changer.disconnect();
                selfConnection.disconnect();
            });
        selfConnection = KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(self));
    }
    pushName("first");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"self:first"}))
        << "the list read at the start of the raise runs to its end";
    pushName("second");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"late:second"}));
    std::lock_guard lock(mutex);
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
    engine::Connection connection =
        KComm::KEventSetNickName.subscribe(Nick::bind<&SlowHandoff::onName>(slow));

    ASSERT_TRUE(server.sendJson(R"({"setNicknameResponse":{"result":0,"nickname":"x"}})"));
    ASSERT_EQ(entered.wait_for(kWait), std::future_status::ready);
    // The main thread lets go of its subscriber while the receive thread is inside it; ending
    // the subscription does not wait for the running call.
    connection.disconnect();
    EXPECT_FALSE(KComm::KEventSetNickName.hasSubscribers());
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
    const engine::Connection counting = KComm::KEventSetNickName.subscribe(
        [&](const std::string&, const std::string&) { raised.fetch_add(1); });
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
engine::Signal<int> otherStaticEvent;

TEST_F(Events, ClosingTheConnectionClearsEveryEventOfKCommAndNoOther) {
    engine::Connections subscriptions;
    int subscribed = 0;
#define SUBSCRIBE_ONE(event, delegate)                         \
    subscriptions += KComm::event.subscribe([](auto&&...) {}); \
    ++subscribed;
    KCOMM_EVENTS(SUBSCRIBE_ONE)
#undef SUBSCRIBE_ONE
    EXPECT_EQ(subscribed, 48);
    engine::Connection other = otherStaticEvent.subscribe([](int) {});

    comm->closeConnection();
    EXPECT_FALSE(comm->hasServer());
    int left = 0;
#define COUNT_ONE(event, delegate) left += KComm::event.hasSubscribers() ? 1 : 0;
    KCOMM_EVENTS(COUNT_ONE)
#undef COUNT_ONE
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(other.connected());
    other.disconnect();
    EXPECT_FALSE(otherStaticEvent.hasSubscribers());
    comm->closeConnection();  // a second close finds no server and is harmless
}

TEST_F(Events, AConnectionMadeBeforeAClosedConnectionNeverEndsTheSubscriptionMadeAfterIt) {
    auto a = handoff("a");
    auto old = std::make_unique<engine::Connection>(
        KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a)));
    comm->closeConnection();  // clears every event
    EXPECT_FALSE(old->connected());

    // The component subscribes again on the new connection, then its old connection goes.
    KCommSettings settings;
    settings.address = "127.0.0.1";
    settings.port = server.port();
    settings.options = fastOptions();
    comm = KComm::Create(settings);
    connect();
    const engine::Connection renewed =
        KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    old.reset();
    EXPECT_TRUE(renewed.connected());
    EXPECT_EQ(KComm::KEventSetNickName.subscriberCount(), 1U);
    pushName("once");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:once"}));
}

TEST_F(Events, AfterAReconnectNothingListensUntilTheSceneSubscribesAgainAndTheQuestCountStays) {
    auto a = handoff("a");
    engine::Connections sceneEvents;
    sceneEvents += KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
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
    const engine::Connection resumed =
        KComm::KEventReconnectDone.subscribe(KComm::KReconnectDone::bind<&Counter::hit>(done));
    ASSERT_TRUE(comm->initServer(true));
    ASSERT_TRUE(waitUntil([&] { return done->count.load() == 1; }));
    EXPECT_EQ(KPlayerData::i_questFinishedCount.load(), 2) << "the count lives with the player";

    pushName("unheard");
    EXPECT_TRUE(takeJournal().empty());
    sceneEvents.clear();  // AddAllEvents: the old subscriptions first, then anew
    sceneEvents += KComm::KEventSetNickName.subscribe(Nick::bind<&NameHandoff::onName>(a));
    pushName("heard");
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"a:heard"}));
}

}  // namespace
